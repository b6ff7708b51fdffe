// The error box: the windows' proportional font, and a very long message shortened in the middle of its value.
#include "gui_test_support.h"
#include "vcl/Application.h"
#include "vcl/Font.h"

#include "rtl/Exceptions.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The message that a pasted text of 32767 digits and letters raises.
QString PastedValueMessage()
{
    // The pattern repeats every 11 characters, so every eleventh one is an x and the value cannot
    // be read as a number. With i running to 32766, and 32766 % 11 = 8, the value starts with 0
    // and ends with 8. The quote and the 38 characters of the ending bring the message to 32806
    // characters.
    QString value;
    for (int i = 0; i < 32767; ++i)
        value += QLatin1Char("0123456789x"[i % 11]);
    return QLatin1Char('\'') + value + QStringLiteral("' is not a valid floating point value.");
}

// Finds the label by the object name that Qt gives the text label of a message box. The result is
// null when no child has that name, which the first test asserts against before the later ones
// dereference it directly. The label is a child of the box, so it may be used only while the box
// lives.
QLabel* TextLabel(QMessageBox& box)
{
    return box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
}

} // namespace

TEST(ErrorBox, WritesInTheWindowsProportionalFont)
{
    const auto box = vcl::Application->MakeErrorBox(QStringLiteral("'a' is not a valid floating point value."));
    QLabel* label = TextLabel(*box);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("'a' is not a valid floating point value.")) << "short texts stay whole";
    // QFontInfo reports the font that matching really picked, while label->font() holds only the
    // request. The check therefore fails on a machine where Liberation Sans is not found, even if
    // the right name was asked for.
    const QFontInfo drawn(label->font());
    EXPECT_EQ(drawn.family(), QStringLiteral("Liberation Sans"));
    EXPECT_FALSE(drawn.fixedPitch());
    EXPECT_EQ(box->windowTitle(), vcl::Application->Title());
}

TEST(ErrorBox, AVeryLongValueIsShortenedInItsMiddleAndTheErrorKeepsItWhole)
{
    const QString message = PastedValueMessage();
    const auto box = vcl::Application->MakeErrorBox(message);
    const QString shown = TextLabel(*box)->text();
    EXPECT_LT(shown.size(), 200);
    const QString suffix = QStringLiteral("' is not a valid floating point value.");
    // Takes off the opening quote and the ending: 32806 - 1 - 38 leaves the 32767 characters of
    // the value, against which both kept pieces are compared.
    const QString value = message.mid(1, message.size() - 1 - suffix.size());
    // indexOf gives -1 when nothing was cut, and the assertion below then stops the test before
    // cut is used as a length. A cut above 10 means that at least 10 characters of the value stand
    // between the quote at 0 and the ellipsis.
    const qsizetype cut = shown.indexOf(QChar(0x2026));
    ASSERT_GT(cut, 10) << "the value keeps its start: " << shown.toStdString();
    ASSERT_TRUE(shown.startsWith(QLatin1Char('\'')) && shown.endsWith(suffix)) << shown.toStdString();
    EXPECT_TRUE(value.startsWith(shown.mid(1, cut - 1))) << shown.toStdString();
    // What stands between the ellipsis and the ending. With 100 characters shown and the cut at
    // 30, that is 100 - 30 - 1 - 38 = 31 characters. The size check matters because endsWith is
    // true for an empty string.
    const QString end = shown.mid(cut + 1, shown.size() - cut - 1 - suffix.size());
    EXPECT_GT(end.size(), 10) << "and its end";
    EXPECT_TRUE(value.endsWith(end)) << shown.toStdString();

    // The box is never shown here, so it has to be laid out by hand before its width says anything
    // about its text.
    box->adjustSize();
    const QScreen* screen = box->screen();
    EXPECT_LE(box->width(), screen->availableGeometry().width());

    // What the error carries and what the application reports is the whole text.
    ErrorBoxLog::Clear();
    // The log is shared between tests, hence the Clear before this call. The size is asserted
    // first because front() on an empty list is undefined.
    vcl::Application->ShowException(std::runtime_error(message.toStdString()));
    ASSERT_EQ(ErrorBoxLog::texts.size(), 1);
    EXPECT_EQ(ErrorBoxLog::texts.front(), message);
}

TEST(ErrorBox, ShortensByWidth)
{
    // The same metrics shorten the text and measure the result, so the limit is checked in the
    // very widths used for cutting.
    const QFontMetrics metrics(vcl::MakeFont(vcl::kWindowFontName, vcl::kWindowFontPoints));
    struct Case {
        const char* text;
        int maxWidth;
        // Null where the exact cut depends on the font's glyph widths; then only the width limit
        // and the presence of an ellipsis are checked.
        const char* shown;
    };
    const Case cases[] = {
        {"'12345' is not a valid floating point value.", 1000, "'12345' is not a valid floating point value."},
        // No quoted value: the middle of the text goes.
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", 100, nullptr},
    };
    for (const Case& c : cases) {
        const QString shown = vcl::TApplication::ShortenedToWidth(QString::fromUtf8(c.text), metrics, c.maxWidth);
        EXPECT_LE(metrics.horizontalAdvance(shown), c.maxWidth) << shown.toStdString();
        if (c.shown)
            EXPECT_EQ(shown, QString::fromUtf8(c.shown));
        else
            EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    }
}

// Characters that would not show as themselves are written out in the box; the rest of the text stays as it is.
TEST(ErrorBox, ShowsInvisibleCharactersWrittenOut)
{
    struct Case {
        const char* name;
        // A QString and not a char pointer, because the text may hold a NUL, at which a plain C
        // string would end.
        QString text;
        const char* shown;
    };
    const Case cases[] = {
        {"right-to-left mark", QStringLiteral("'1\u200F2' is not a valid floating point value."),
         "'1\\u200F2' is not a valid floating point value."},
        {"right-to-left override", QStringLiteral("'\u202E5.1' is not a valid floating point value."),
         "'\\u202E5.1' is not a valid floating point value."},
        {"NUL", QString::fromUtf8("'1\0002' is not a valid floating point value.", 42),
         "'1\\02' is not a valid floating point value."},
        {"tab, line break, DEL, byte order mark", QStringLiteral("\t1\n\u007F\uFEFF"), "\\u00091\\u000A\\u007F\\uFEFF"},
        {"beyond U+FFFF: a tag character", QString::fromUcs4(U"a\U000E0041b"), "a\\U000E0041b"},
        {"visible text stays", QStringLiteral("'五 Ω 😀 <b>x</b> \\u' is not"), "'五 Ω 😀 <b>x</b> \\u' is not"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(vcl::TApplication::VisibleText(c.text), QString::fromUtf8(c.shown));
        // The box shows it so, as plain text, never as markup.
        const auto box = vcl::Application->MakeErrorBox(c.text);
        EXPECT_EQ(TextLabel(*box)->text(), QString::fromUtf8(c.shown));
        // text() returns the raw string in either format, so the comparison above would pass even
        // if <b>x</b> were drawn as bold. Only the format shows that the label does not interpret
        // tags.
        EXPECT_EQ(TextLabel(*box)->textFormat(), Qt::PlainText);
    }
    // The error itself reaches the application whole.
    ErrorBoxLog::Clear();
    // Index 2 is the NUL case; keep the two in step when cases are added or moved. The std::string
    // carries its length, so the NUL survives the way into the exception and back.
    const QString withNul = cases[2].text;
    vcl::Application->ShowException(rtl::EConvertError(withNul.toStdString()));
    EXPECT_EQ(ErrorBoxLog::texts, QStringList{withNul});
}
