// The status bar: instruments, cell temperature, flush-gas pO2, relative change, mode and step.
#include "ui/StatusPanes.h"
#include "ui/UnitfrmQuellix.h"

#include <QStatusBar>

namespace quellix {

namespace {

constexpr int kStatusBarHeight = 20;

} // namespace

void TfrmQuellix::BuildStatusBar() {
    RzStatusBar1 = new QStatusBar;
    RzStatusBar1->setObjectName(QStringLiteral("RzStatusBar1"));
    RzStatusBar1->setSizeGripEnabled(false);
    RzStatusBar1->setMinimumHeight(kStatusBarHeight);
    RzGlyphStatus1 = new GlyphStatusPane(QStringLiteral("RzGlyphStatus1"), 148);
    RzGlyphStatus2 = new GlyphStatusPane(QStringLiteral("RzGlyphStatus2"), 183);
    RzStatusPaneFlushpO2 = MakeStatusPane(QStringLiteral("RzStatusPaneFlushpO2"), 182);
    RzStatusPaneRC = MakeStatusPane(QStringLiteral("RzStatusPaneRC"), 250);
    RzStatusPaneStep = MakeStatusPane(QStringLiteral("RzStatusPaneStep"), 0);
    RzStatusBar1->addWidget(RzGlyphStatus1);
    RzStatusBar1->addWidget(RzGlyphStatus2);
    RzStatusBar1->addWidget(RzStatusPaneFlushpO2);
    RzStatusBar1->addWidget(RzStatusPaneRC);
    RzStatusBar1->addWidget(RzStatusPaneStep, 1);
    setStatusBar(RzStatusBar1);
}

void TfrmQuellix::ShowStatus() {
    const StatusTexts& s = fCore.Status();
    RzGlyphStatus1->Show(s.InstrumentsValid ? StatusGlyph::Valid : StatusGlyph::NotValid,
                         s.Instruments);
    RzGlyphStatus2->Show(s.TemperatureInRange ? StatusGlyph::Valid : StatusGlyph::NotValid,
                         s.Temperature);
    RzStatusPaneFlushpO2->setText(s.FlushpO2);
    RzStatusPaneRC->setText(s.RC);
    RzStatusPaneStep->setText(s.Step);
}

} // namespace quellix
