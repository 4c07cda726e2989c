#include "platform/Dialogs.h"
#include "platform/ScreenArea.h"
#include "support/SmallScreen.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
// Runs step on the modal box once it is shown (and again until it is).
void onModalBox(const std::function<void(QMessageBox*)>& step) {
    QTimer::singleShot(10, [step] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            step(box);
        else
            onModalBox(step);
    });
}
}  // namespace

TEST(MsgBox, AbortRetryIgnoreHasNoEscapeAnswer) {
    bool stayedOpen = false;
    onModalBox([&](QMessageBox* box) {
        QTest::keyClick(box, Qt::Key_Escape);
        box->close();
        QApplication::processEvents();
        stayedOpen = box->isVisible();
        box->button(QMessageBox::Retry)->click();
    });
    const platform::Answer answer = platform::MsgBox("read error", platform::Buttons::AbortRetryIgnore);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(answer, platform::Answer::Retry);
}

TEST(MsgBox, EscapeStillAnswersBoxesWithACancelAnswer) {
    onModalBox([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
    EXPECT_EQ(platform::MsgBox("go on?", platform::Buttons::YesNo), platform::Answer::No);
}

// Words wider than the room are shortened in the middle, joined around the
// ellipsis so that no line breaks there; every other character stays.
TEST(ElideLongWords, OnlyWordsWiderThanTheRoomAreShortenedInTheMiddle) {
    const QFontMetrics metrics(QApplication::font());
    const int room = metrics.horizontalAdvance(QString(30, u'n'));
    const QString wide = "Quarterly_Report_" + QString(60, u'x') + "_final.txt";
    const QString joined = QStringLiteral("\u2060\u2026\u2060");
    const struct {
        const char* name;
        QString text;
        int shortened;  // words shortened
    } cases[] = {
        {"short words", "for the filename a.txt\r\n\r\nBe careful", 0},
        {"one long word after others", "for the filename " + wide + "\r\n\r\nBe careful", 1},
        {"two long words, one per line", wide + "\r\n" + wide, 2},
        {"a long word alone", wide, 1},
        {"nothing", QString(), 0},
    };
    for (const auto& c : cases) {
        const QString fitted = platform::ElideLongWords(c.text, metrics, room);
        EXPECT_EQ(fitted.count(joined), c.shortened) << c.name;
        EXPECT_EQ(fitted.count("\r\n"), c.text.count("\r\n")) << c.name;
        for (const QString& word : fitted.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts)) {
            EXPECT_LE(metrics.horizontalAdvance(word), room) << c.name << ": " << qPrintable(word);
            if (word.contains(joined)) {
                EXPECT_TRUE(word.startsWith("Quarterly_Rep")) << qPrintable(word);
                EXPECT_TRUE(word.endsWith("x_final.txt")) << qPrintable(word);
            }
        }
        if (c.shortened == 0) {
            EXPECT_EQ(fitted, c.text) << c.name;
        }
    }
}

// The finder's warning names a file whose name no line break can split: at
// 14 pt on a screen of 800 × 600 the box fits inside it, the name is
// shortened in the middle rather than cut at the box's edge, and the whole
// text is the box's tool tip.
TEST(MsgBox, ALongNameIsShortenedInTheMiddleAndTheBoxFitsTheScreen) {
    const QString name =
        "Quarterly_Report_of_the_Northern_Region_with_all_Appendices_" + QString(30, u'x') + "_final_version_7.txt";
    const QString text = "This will search ALL subfolders in the destination folder \r\nfor the filename " + name +
                         "\r\n\r\nBe careful that the backup file you are looking at is the\r\n"
                         "same size/date as the original folder.";
    for (const int points : {11, 14}) {
        SmallScreen screen(points);
        QRect framed;
        QString shown;
        QString tip;
        onModalBox([&](QMessageBox* box) {
            framed = box->geometry().marginsAdded(platform::WindowFrameAllowance(box));
            shown = box->text();
            tip = box->toolTip();
            box->button(QMessageBox::Ok)->click();
        });
        platform::MsgBox(text, platform::Buttons::OK, platform::Icon::Exclamation,
                         QStringLiteral("Be careful of Duplicate Filenames"));
        EXPECT_TRUE(SmallScreen::area().contains(framed))
            << points << " pt: " << framed.width() << " x " << framed.height() << " at " << framed.x();
        EXPECT_TRUE(shown.contains(QStringLiteral("for the filename Quarterly_Report_"))) << qPrintable(shown);
        EXPECT_TRUE(shown.contains(QStringLiteral("\u2026\u2060x"))) << qPrintable(shown);
        EXPECT_TRUE(shown.contains(QStringLiteral("x_final_version_7.txt\r\n"))) << qPrintable(shown);
        EXPECT_EQ(tip, text) << points;
    }
    // A text that fits is shown as it is, without a tool tip.
    QString tip = QStringLiteral("unset");
    onModalBox([&](QMessageBox* box) {
        tip = box->toolTip();
        box->button(QMessageBox::Ok)->click();
    });
    platform::MsgBox(QStringLiteral("for the filename a.txt"));
    EXPECT_EQ(tip, QString());
}
