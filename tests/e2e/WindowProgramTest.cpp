// quellix with its window as its own process: under a virtual display (xvfb-run) it comes up on
// the simulated cell and takes a picture of itself; without any display it runs the headless
// demo instead.
#include "tests/support/ProgramRun.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using quellix::testing::RunProgram;

// The environment without any display: no X11, no Wayland, no platform chosen. A sanitizer build
// is told to pass over what the desktop's libraries keep until the process ends.
QProcessEnvironment WithoutDisplay() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    environment.insert("LSAN_OPTIONS",
                       "suppressions=" + QDir(QUELLIX_E2E_DIR).filePath("lsan-suppressions.txt"));
    return environment;
}

// Pixels of the picture close to a colour (the chart's curves are drawn smoothed).
int PixelsNear(const QImage& image, QColor color) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - color.red()) + std::abs(c.green() - color.green()) +
                    std::abs(c.blue() - color.blue()) <
                40)
                ++count;
        }
    return count;
}

TEST(WindowProgram, SimulateComesUpValidatedAndShowsTheExperimentInGSMode) {
    const QString xvfbRun = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    if (xvfbRun.isEmpty())
        GTEST_SKIP() << "xvfb-run is not installed (scripts/setup.sh installs xvfb): the window "
                        "cannot be shown on a virtual display here";
    QTemporaryDir dir;
    const QString picture =
        QDir(QStringLiteral(QUELLIX_E2E_OUTPUT_DIR)).filePath("window-experiment-control.png");
    QFile::remove(picture);
    const quellix::testing::ProgramOutcome r = RunProgram(
        xvfbRun,
        {"-a", "-s", "-screen 0 1280x1024x24", QStringLiteral(QUELLIX_PROGRAM), "--simulate",
         "--data-dir", dir.path(), "--mode", "GS", "--set", "DataPointLength=1", "--show-page", "3",
         "--screenshot", picture, "--screenshot-points", "4", "--screenshot-timeout", "90"},
        150000, WithoutDisplay());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString() << r.out.toStdString();

    const QImage image(picture);
    ASSERT_FALSE(image.isNull()) << picture.toStdString();
    EXPECT_GE(image.width(), 1000);
    EXPECT_GE(image.height(), 900);
    // The curves are on the chart: pump voltage green, cell temperature red, sensor pO2 blue.
    EXPECT_GT(PixelsNear(image, QColor(0x00, 0xC0, 0x00)), 200);
    EXPECT_GT(PixelsNear(image, QColor(0xFF, 0x00, 0x00)), 200);
    EXPECT_GT(PixelsNear(image, QColor(0x00, 0x00, 0xC0)), 200);
    // The status bar's check marks: both instruments valid, the furnace in range.
    EXPECT_GT(PixelsNear(image, QColor(0x00, 0xA0, 0x00)), 20);

    // The simulated instruments' ports never reach the instrument settings file.
    QFile settings(dir.filePath("quellix.ini"));
    if (settings.open(QIODevice::ReadOnly)) {
        EXPECT_FALSE(settings.readAll().contains("/dev/pts")) << "the settings file took them";
    }
    // The GS run was saved as it went.
    EXPECT_FALSE(
        QDir(dir.filePath("Userdata")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

TEST(WindowProgram, WithoutADisplayTheHeadlessDemoRunsAndSaysHowToSeeTheWindow) {
    QTemporaryDir home;
    QProcessEnvironment environment = WithoutDisplay();
    environment.insert("XDG_DATA_HOME", home.path());
    const quellix::testing::ProgramOutcome r =
        RunProgram(QStringLiteral(QUELLIX_PROGRAM), {}, 180000, environment);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString() << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("No display")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("xvfb-run -a quellix --simulate"));
    EXPECT_TRUE(r.out.contains("step 3 of 3"));
    EXPECT_TRUE(r.out.contains("The step program has ended"));

    const QString demo = QDir(home.path()).filePath("quellix/demo");
    EXPECT_TRUE(r.out.contains("The demo's files are in " + QDir::toNativeSeparators(demo)));
    EXPECT_TRUE(QFile::exists(QDir(demo).filePath("PID/Default.txt")));
    QDir userdata(QDir(demo).filePath("Userdata"));
    const QStringList days = userdata.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(days.size(), 1);
    // One save per step advance and one at the end.
    EXPECT_GE(QDir(userdata.filePath(days[0])).entryList({"demo_*.csv"}, QDir::Files).size(), 4);
}

// Options for a run are refused rather than dropped when only the demo could run.
TEST(WindowProgram, WithoutADisplayRunOptionsAskForHeadless) {
    const quellix::testing::ProgramOutcome r = RunProgram(
        QStringLiteral(QUELLIX_PROGRAM), {"--simulate", "--mode", "GS"}, 30000, WithoutDisplay());
    EXPECT_EQ(r.exitCode, 2) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains("add --headless")) << r.err.toStdString();
    EXPECT_FALSE(r.out.contains("step 1 of")) << "the demo ran";
}

} // namespace
