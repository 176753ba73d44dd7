#include "base/CategoryLoggers.h"
#include "base/Clock.h"
#include "base/FormatSettings.h"
#include "base/LogDestination.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quellix {
namespace {

// Enables a logger for one test and puts its flag back.
struct Enabled {
    CategoryLogger& logger;
    bool before;
    explicit Enabled(CategoryLogger& l) : logger(l), before(l.Enabled()) { l.SetEnabled(true); }
    ~Enabled() { logger.SetEnabled(before); }
};

TEST(CategoryLoggers, EightCategoriesWithOnlyPidEnabled) {
    CreateCategoryLoggers();
    std::vector<std::pair<std::string, bool>> found;
    for (const CategoryLogger* l : AllCategoryLoggers())
        found.emplace_back(l->Category(), l->Enabled());
    const std::vector<std::pair<std::string, bool>> expected = {
        {"Serial port", false},  {"Thermocouples unit", false},
        {"Synchronizer", false}, {"PID", true},
        {"K2000", false},        {"LLS", false},
        {"Form", false},         {"Thread 2401", false}};
    EXPECT_EQ(found, expected);
    EXPECT_EQ(&LogPID(), AllCategoryLoggers()[3]);
}

TEST(CategoryLogger, SendJoinsPartsWithNumbersAsGeneralText) {
    ScopedFormatSettings comma(',', ':');
    LogCapture capture;
    CategoryLogger logger("Test", true);
    logger.Send("Ref: ", 0.209, " n=", 12, " ok=", true);
    logger.EnterMethod("Update");
    logger.ExitMethod("Update");
    const auto records = capture.Records();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].text, "Ref: 0,209 n=12 ok=True");
    EXPECT_EQ(records[1].kind, CategoryLogger::LogKind::EnterMethod);
    EXPECT_EQ(records[2].text, "Update");
}

TEST(CategoryLogger, DisabledLoggerSendsNothing) {
    LogCapture capture;
    CategoryLogger logger("Quiet", false);
    logger.Send("x", 1.0);
    logger.EnterMethod("M");
    logger.Clear();
    EXPECT_TRUE(capture.Records().empty());
}

QStringList FileLines(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

TEST(LogDestination, EnabledCategoriesWriteTimeCategoryAndText) {
    QTemporaryDir dir;
    ScopedClock fixed([] { return EncodeDateTime(2020, 11, 10, 12, 30, 15, 250); });
    ScopedFormatSettings period('.', ':');
    {
        LogDestination destination(dir.path().toStdString());
        Enabled on(LogForm());
        LogPID().Send("setpoint ", -4.5);
        LogForm().Send("form text");
        LogLLS().Send("disabled text");
    }
    const QStringList lines = FileLines(dir.filePath("Log.csl"));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].toStdString(), "2020-11-10 12:30:15.250\tPID\tsetpoint -4.5");
    EXPECT_EQ(lines[1].toStdString(), "2020-11-10 12:30:15.250\tForm\tform text");
    // Without a destination nothing is written anywhere.
    LogPID().Send("after");
    EXPECT_EQ(FileLines(dir.filePath("Log.csl")).size(), 2);
}

TEST(LogDestination, RotatesIntoAtMostTheGivenNumberOfParts) {
    QTemporaryDir dir;
    {
        LogDestination destination(dir.path().toStdString(), 1, 3); // 1 KiB parts, 3 parts
        const std::string text(200, 'x');
        for (int i = 0; i < 100; ++i)
            LogPID().Send(text);
    }
    const QStringList files = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(files, (QStringList{"Log.1.csl", "Log.2.csl", "Log.csl"}));
    for (const QString& f : files)
        EXPECT_LE(QFile(dir.filePath(f)).size(), 1024) << f.toStdString();
}

} // namespace
} // namespace quellix
