// The numeric edit box, driven with real keys and clicks, with the Brazilian
// separators ("," decimal, "." thousands).
#include "forms/NumEdit.h"
#include "platform/ui/Beep.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A window with the box under test and a line edit to move the focus to.
struct Window {
    QWidget window;
    TNumEdit* box = new TNumEdit(&window);
    // Gives the focus somewhere to go, so tests can leave the box with Tab or a click and see
    // whether leaving was refused.
    QLineEdit* next = new QLineEdit(&window);

    Window()
    {
        auto* layout = new QVBoxLayout(&window);
        // A fixed width keeps the paint and fit checks independent of the layout;
        // noMoreCharactersThanFit narrows it further.
        box->setFixedWidth(160);
        layout->addWidget(box);
        layout->addWidget(next);
        window.show();
    }
    bool focusBox()
    {
        // Focus only sticks in an active window, so wait for activation first; returning false
        // lets the caller fail through QVERIFY instead of typing into an unfocused box.
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        box->setFocus();
        // setFocus can take effect after an event round, so this polls until hasFocus holds or the
        // default timeout returns false.
        return QTest::qWaitFor([&] { return box->hasFocus(); });
    }
};

// Keys of the typing table: a character types itself; these stand for chords.
constexpr char16_t kCtrlA = 1, kCtrlC = 3, kCtrlV = 22, kCtrlX = 24, kBack = 8, kEnter = 13;

// Sends each character of keys as one key click to w, turning the table's control codes into Ctrl
// chords, Backspace and Return; any other character is clicked as itself, so "12,5" is typed as
// four separate keys.
void typeKeys(QWidget* w, const QString& keys)
{
    for (QChar k : keys) {
        switch (k.unicode()) {
        case kCtrlA: QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier); break;
        case kCtrlC: QTest::keyClick(w, Qt::Key_C, Qt::ControlModifier); break;
        case kCtrlV: QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier); break;
        case kCtrlX: QTest::keyClick(w, Qt::Key_X, Qt::ControlModifier); break;
        case kBack: QTest::keyClick(w, Qt::Key_Backspace); break;
        case kEnter: QTest::keyClick(w, Qt::Key_Return); break;
        default: QTest::keyClick(w, k.toLatin1());
        }
    }
}

// Columns of the ink (non-background) pixels of an image row band.
QPair<int, int> inkColumns(const QImage& img, const QRect& band, QColor background)
{
    // Both stay -1 when no column of the band has ink, which callers check with left >= 0.
    int left = -1, right = -1;
    // Columns are the outer loop: a column counts as inked as soon as any one of its pixels inside
    // the band is far from the background.
    for (int x = band.left(); x <= band.right(); ++x)
        for (int y = band.top(); y <= band.bottom(); ++y) {
            const QColor c = img.pixelColor(x, y);
            // Only pixels whose lightness is more than 100 away from the background count, so
            // faint antialiasing does not widen the span.
            if (qAbs(c.lightness() - background.lightness()) > 100) {
                // The first inked column fixes left and every later one moves right, so the pair
                // spans first to last ink even across gaps between glyphs.
                if (left < 0)
                    left = x;
                right = x;
                // Once a column is inked, the rest of it need not be scanned.
                break;
            }
        }
    return {left, right};
}

}  // namespace

// Each private slot is a test; a slot ending in _data supplies the rows for the slot of the same
// name.
class TestNumEdit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void typing_data();
    void typing();
    void valueReadsDigitsFirstSeparatorAndLeadingMinus_data();
    void valueReadsDigitsFirstSeparatorAndLeadingMinus();
    void settersFormatTheText();
    void focusShowsPlainNumberSelected();
    void unfocusedPaintsGroupedValue_data();
    void unfocusedPaintsGroupedValue();
    void rangeCheckOnLeaving();
    void clickIntoUnfocusedBoxSelectsAll();
    void noMoreCharactersThanFit();
};

void TestNumEdit::initTestCase()
{
    // Parsing and formatting follow the default locale, so Brazilian Portuguese is set before any
    // box is created.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // Fails early if the platform's locale data lacks the separators every table below assumes.
    QCOMPARE(QLocale().decimalPoint(), QStringLiteral(","));
    QCOMPARE(QLocale().groupSeparator(), QStringLiteral("."));
}

void TestNumEdit::typing_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    // With -1 the row selects all; otherwise selLength decides between a selection and a bare
    // caret.
    QTest::addColumn<int>("caret");      // -1: whole text selected
    QTest::addColumn<int>("selLength");  // selection from the caret, when > 0
    // Empty means the sentinel "clip" is put on the clipboard instead.
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("expectedCaret");
    // Expected number of beeps, taken as the difference of ui::beepCount around the typing.
    QTest::addColumn<int>("beeps");

    // One-character strings so rows can stream control codes with the << operator like ordinary
    // keys.
    const QString ctrlC{QChar(kCtrlC)}, ctrlV{QChar(kCtrlV)}, ctrlX{QChar(kCtrlX)},
        ctrlA{QChar(kCtrlA)}, back{QChar(kBack)}, enter{QChar(kEnter)};
    // name                                         dec  text    caret sel clip  keys      result  caret beeps
    QTest::newRow("digits and comma typed") << 2 << "" << 0 << 0 << "" << "12,5" << "12,5" << 4 << 0;
    // With decimals allowed, "." is taken as the decimal comma: "12" plus "." gives "12,".
    QTest::newRow("period types the decimal comma") << 2 << "12" << 2 << 0 << "" << "." << "12," << 3 << 0;
    QTest::newRow("0 decimals: comma beeps") << 0 << "12" << 2 << 0 << "" << "," << "12" << 2 << 1;
    QTest::newRow("0 decimals: period beeps") << 0 << "12" << 2 << 0 << "" << "." << "12" << 2 << 1;
    // "12,34" with the caret at 4 already holds two decimals, so "5" overwrites the "4" instead of
    // inserting, giving "12,35" with the caret at 5.
    QTest::newRow("digit replaces the last decimal") << 2 << "12,34" << 4 << 0 << "" << "5" << "12,35" << 5 << 0;
    QTest::newRow("third decimal at the end beeps") << 2 << "12,34" << 5 << 0 << "" << "5" << "12,34" << 5 << 1;
    // After "1,23" the "4" would be a third decimal, so it is refused with one beep and the caret
    // stays at 4.
    QTest::newRow("third decimal typed beeps") << 2 << "" << 0 << 0 << "" << "1,234" << "1,23" << 4 << 1;
    QTest::newRow("backspace at the end deletes") << 2 << "12,34" << 5 << 0 << "" << back << "12,3" << 4 << 0;
    // From "12,34" with the caret at 4, Backspace leaves "12," with the caret at 3, removing both
    // decimals rather than one character.
    QTest::newRow("backspace inside full decimals") << 2 << "12,34" << 4 << 0 << "" << back << "12," << 3 << 0;
    // The selection from 3 of length 2 covers "34", so typing "9" replaces it with "12,9".
    QTest::newRow("decimals over a selection") << 2 << "12,34" << 3 << 2 << "" << "9" << "12,9" << 4 << 0;
    // A comma typed inside digits keeps at most the allowed decimals after it: "123" at caret 1
    // with 1 decimal becomes "1,2", dropping the "3".
    QTest::newRow("comma cuts to 1 decimal") << 1 << "123" << 1 << 0 << "" << "," << "1,2" << 2 << 0;
    // Same rule with 2 decimals: "12345" at caret 2 becomes "12,34", the "5" dropped, caret just
    // past the comma.
    QTest::newRow("comma cuts to 2 decimals") << 2 << "12345" << 2 << 0 << "" << "," << "12,34" << 3 << 0;
    QTest::newRow("comma near the end inserts") << 2 << "123" << 2 << 0 << "" << "," << "12,3" << 3 << 0;
    // When a comma exists, typing another moves the caret just past it (0 to 3) without changing
    // the text or beeping.
    QTest::newRow("second comma jumps past the first") << 2 << "12,5" << 0 << 0 << "" << "," << "12,5" << 3 << 0;
    // A comma over a whole selection replaces the text instead of jumping.
    QTest::newRow("comma over whole text replaces it") << 2 << "12,5" << -1 << 0 << "" << "," << "," << 1 << 0;
    QTest::newRow("minus makes negative") << 2 << "25" << 1 << 0 << "" << "-" << "-25" << 2 << 0;
    // Minus toggles the sign wherever the caret is: "-25" with caret 2, then back to "25" with
    // caret 1, the caret staying on the same digit.
    QTest::newRow("minus twice is positive again") << 2 << "25" << 1 << 0 << "" << "--" << "25" << 1 << 0;
    QTest::newRow("minus at the end") << 2 << "25" << 2 << 0 << "" << "-" << "-25" << 3 << 0;
    // Zero takes no sign, so the minus is ignored without a beep.
    QTest::newRow("minus on zero changes nothing") << 2 << "0" << 1 << 0 << "" << "-" << "0" << 1 << 0;
    // Over a whole selection the minus is typed as text, leaving just "-".
    QTest::newRow("minus over whole text types it") << 2 << "25" << -1 << 0 << "" << "-" << "-" << 1 << 0;
    QTest::newRow("minus into an empty box") << 2 << "" << 0 << 0 << "" << "-7" << "-7" << 2 << 0;
    // A caret before the minus accepts no digit: the text stays and one beep sounds.
    QTest::newRow("nothing before the minus") << 2 << "-25" << 0 << 0 << "" << "3" << "-25" << 0 << 1;
    QTest::newRow("minus before the minus toggles") << 2 << "-25" << 0 << 0 << "" << "-" << "25" << 0 << 0;
    QTest::newRow("letter beeps") << 2 << "12" << 2 << 0 << "" << "a" << "12" << 2 << 1;
    QTest::newRow("plus and space beep") << 2 << "12" << 2 << 0 << "" << "+ " << "12" << 2 << 2;
    QTest::newRow("at sign (above 63) beeps") << 2 << "12" << 2 << 0 << "" << "@" << "12" << 2 << 1;
    QTest::newRow("Enter beeps") << 2 << "12" << 2 << 0 << "" << enter << "12" << 2 << 1;
    QTest::newRow("Ctrl+A beeps") << 2 << "12" << 2 << 0 << "" << ctrlA << "12" << 2 << 1;
    // Copying a whole selection leaves the caret at its end, 5.
    QTest::newRow("Ctrl+C copies") << 2 << "12,34" << -1 << 0 << "" << ctrlC << "12,34" << 5 << 0;
    // Without a selection nothing is copied; the clipboard check below expects the sentinel still
    // there.
    QTest::newRow("Ctrl+C keeps full decimals") << 2 << "12,34" << 4 << 0 << "" << ctrlC << "12,34" << 4 << 0;
    QTest::newRow("Ctrl+X cuts") << 2 << "12,34" << 3 << 2 << "" << ctrlX << "12," << 3 << 0;
    // Paste is not filtered: "x-9,9" goes in as is, and Value later reads "1x-9,9" as 19.9.
    QTest::newRow("Ctrl+V pastes unfiltered") << 2 << "1" << 1 << 0 << "x-9,9" << ctrlV << "1x-9,9" << 6 << 0;
}

void TestNumEdit::typing()
{
    QFETCH(int, decimals);
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(int, selLength);
    QFETCH(QString, clipboard);
    QFETCH(QString, keys);
    QFETCH(QString, expected);
    QFETCH(int, expectedCaret);
    QFETCH(int, beeps);

    // A fresh window per row, so focus, text and decimals never carry over.
    Window w;
    // Decimals are set before the text so the row's count governs the typing.
    w.box->SetDecimals(decimals);
    QVERIFY(w.focusBox());
    // Set after focusing, because entering the box reformats its text; here the row's text stays
    // exactly as given, e.g. "12,5" rather than "12,50".
    w.box->setText(text);
    if (caret < 0)
        w.box->selectAll();
    else if (selLength > 0)
        w.box->setSelection(caret, selLength);
    else
        w.box->setCursorPosition(caret);
    // A non-empty sentinel lets a copy with no selection be told apart from copying an empty
    // string.
    QApplication::clipboard()->setText(clipboard.isEmpty() ? QStringLiteral("clip") : clipboard);
    const QString clipBefore = QApplication::clipboard()->text();

    // The beep counter is global, so only the difference around this row's keys is compared.
    const auto before = ui::beepCount();
    typeKeys(w.box, keys);
    QCOMPARE(w.box->text(), expected);
    QCOMPARE(w.box->cursorPosition(), expectedCaret);
    QCOMPARE(int(ui::beepCount() - before), beeps);
    if (keys.contains(QChar(kCtrlC)))
        QCOMPARE(QApplication::clipboard()->text(), caret < 0 ? text : clipBefore);
    if (keys.contains(QChar(kCtrlX)))
        QCOMPARE(QApplication::clipboard()->text(), text.mid(caret, selLength));
}

void TestNumEdit::valueReadsDigitsFirstSeparatorAndLeadingMinus_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    // "." is skipped as grouping and the first "," is the decimal separator: 1000.5.
    QTest::newRow("grouped") << "1.000,5" << 1000.5;
    QTest::newRow("negative") << "-12" << -12.0;
    // Only a leading minus makes the value negative; a trailing one is skipped.
    QTest::newRow("trailing minus") << "12-" << 12.0;
    QTest::newRow("empty") << "" << 0.0;
    // Only the first comma separates; later digits join the decimals, so "1,2,3" reads 1.23.
    QTest::newRow("second comma skipped") << "1,2,3" << 1.23;
    QTest::newRow("letters skipped") << "a1b2" << 12.0;
    QTest::newRow("lone minus") << "-" << 0.0;
    QTest::newRow("pasted junk") << "1x-9,9" << 19.9;
    QTest::newRow("the box's own name") << "NumEdit1" << 0.0;
}

void TestNumEdit::valueReadsDigitsFirstSeparatorAndLeadingMinus()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    // No window or focus is needed: Value reads whatever text the box holds.
    TNumEdit box;
    // The last row's text equals this object name.
    box.setObjectName("NumEdit1");
    box.setText(text);
    QCOMPARE(box.Value(), value);
}

void TestNumEdit::settersFormatTheText()
{
    TNumEdit box;
    // A new box shows empty text even though its value is 0.
    QCOMPARE(box.text(), QString());  // value 0, nothing typed yet
    QCOMPARE(box.Decimals(), 2);
    QCOMPARE(box.Alignment(), Qt::AlignRight);
    QVERIFY(box.ShowSeparator());
    // Two decimals by default: 1234.567 rounds to "1234,57", and the text itself carries no
    // grouping.
    box.SetValue(1234.567);
    QCOMPARE(box.text(), QStringLiteral("1234,57"));
    // Changing the decimals reformats the value, rounding to "1235".
    box.SetDecimals(0);
    QCOMPARE(box.text(), QStringLiteral("1235"));
    // -0.001 rounds to zero and is shown without a sign.
    box.SetValue(-0.001);
    QCOMPARE(box.text(), QStringLiteral("0"));
    // Zero with 3 decimals is padded to "0,000".
    box.SetDecimals(3);
    QCOMPARE(box.text(), QStringLiteral("0,000"));
    // formatGrouped inserts "." every three integer digits and keeps the sign; formatFixed rounds
    // the same way without grouping, and 999 is too short to group.
    QCOMPARE(TNumEdit::formatGrouped(-1234567.891, 2), QStringLiteral("-1.234.567,89"));
    QCOMPARE(TNumEdit::formatGrouped(999, 0), QStringLiteral("999"));
    QCOMPARE(TNumEdit::formatFixed(-1234567.891, 1), QStringLiteral("-1234567,9"));
}

void TestNumEdit::focusShowsPlainNumberSelected()
{
    Window w;
    // Counts entries, to show that refocusing after a window switch is not a new one.
    QSignalSpy entered(w.box, &TNumEdit::entered);
    // Set while unfocused, in grouped form with one decimal.
    w.box->setText("1.000,5");  // e.g. pasted grouped text
    QVERIFY(w.focusBox());
    // Entering drops the grouping and pads the decimals, "1.000,5" to "1000,50", and selects the
    // whole text.
    QCOMPARE(w.box->text(), QStringLiteral("1000,50"));
    QCOMPARE(w.box->selectedText(), w.box->text());
    QCOMPARE(entered.count(), 1);
    // SetValue while focused keeps the whole new text selected.
    w.box->SetValue(7);
    QCOMPARE(w.box->selectedText(), QStringLiteral("7,00"));

    // Leaving the window and coming back is not a new entry.
    QWidget other;
    // A second window to take the activation away from the box's window.
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    w.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    // Focus comes back after reactivation asynchronously, hence the retrying check.
    QTRY_VERIFY(w.box->hasFocus());
    QCOMPARE(entered.count(), 1);
}

void TestNumEdit::unfocusedPaintsGroupedValue_data()
{
    // Stored as int because the data column needs a plain type; cast back to a flag in the test.
    QTest::addColumn<int>("alignment");
    QTest::newRow("right") << int(Qt::AlignRight);
    QTest::newRow("left") << int(Qt::AlignLeft);
    QTest::newRow("centre") << int(Qt::AlignHCenter);
}

void TestNumEdit::unfocusedPaintsGroupedValue()
{
    QFETCH(int, alignment);
    Window w;
    w.box->SetAlignment(Qt::AlignmentFlag(alignment));
    // 1000.5 is large enough that the grouped and plain forms differ by a separator.
    w.box->SetValue(1000.5);
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    // Moving focus away makes the box paint its unfocused, grouped form.
    w.next->setFocus();
    QTRY_VERIFY(w.next->hasFocus());

    // grab renders the box, which also records what it painted for paintedText and paintedTextPos.
    const QImage shot = w.box->grab().toImage();
    QCOMPARE(w.box->paintedText(), QStringLiteral("1.000,50"));
    // Screenshots go to the directory in R08_ARTEFACTS, or the current one, one file per alignment
    // tag.
    const QString dir = qEnvironmentVariable("R08_ARTEFACTS", QDir::currentPath());
    QVERIFY(QDir().mkpath(dir));
    QVERIFY(shot.save(dir + "/numedit_unfocused_" + QTest::currentDataTag() + ".png"));
    // Grouping lives only in the painting; the edit text stays plain.
    QCOMPARE(w.box->text(), QStringLiteral("1000,50"));  // the text itself is not grouped

    // Where the ink lands: against the edge the alignment names, or centred.
    const int textWidth = w.box->fontMetrics().horizontalAdvance("1.000,50");
    const int top = w.box->paintedTextPos().y();
    // Band starts 3 px in from each side and covers one line from the painted text's top, keeping
    // the box's edges out of the scan.
    const QRect band(3, top, w.box->width() - 6, w.box->fontMetrics().height());
    const auto [left, right] = inkColumns(shot, band, w.box->palette().color(QPalette::Base));
    QVERIFY(left >= 0);
    // 3 px of slack covers the difference between glyph ink and advance width.
    QVERIFY2(qAbs((right - left + 1) - textWidth) <= 3, qPrintable(QString("ink %1..%2, text width %3")
                                                                      .arg(left).arg(right).arg(textWidth)));
    // Right alignment must end within 10 px of the right edge and start past the middle; left
    // mirrors it; centred needs the ink's midpoint within 3 px of the box's.
    const int mid = w.box->width() / 2;
    if (alignment == Qt::AlignRight)
        QVERIFY(right > w.box->width() - 10 && left > mid);
    else if (alignment == Qt::AlignLeft)
        QVERIFY(left < 10 && right < mid);
    else
        QVERIFY(qAbs((left + right) / 2 - mid) <= 3);

    // Without separators the painted value is the plain one.
    w.box->SetShowSeparator(false);
    // Another grab repaints, so paintedText reflects the separator setting.
    w.box->grab();
    QCOMPARE(w.box->paintedText(), QStringLiteral("1000,50"));

    // Focused, the box paints as an ordinary edit (grouped text is not drawn).
    w.box->SetShowSeparator(true);
    w.box->setFocus();
    QTRY_VERIFY(w.box->hasFocus());
    const QImage focused = w.box->grab().toImage();
    const auto [fl, fr] = inkColumns(focused, band, w.box->palette().color(QPalette::Base));
    // Focused, the plain "1000,50" is drawn, narrower than the grouped width measured above.
    QVERIFY(fr - fl + 1 < textWidth);  // "1000,50" is narrower than "1.000,50"
}

void TestNumEdit::rangeCheckOnLeaving()
{
    // Records message boxes so the test can show that a range refusal raises none.
    ui::MessageRecorder messages;
    Window w;
    QSignalSpy exited(w.box, &TNumEdit::exited);
    w.box->SetDecimals(0);
    // Range 1 to 10 with whole numbers.
    w.box->SetMinValue(1);
    w.box->SetMaxValue(10);
    QVERIFY(w.focusBox());

    // Out of range: beep, text selected, focus kept, no exit event.
    QTest::keyClicks(w.box, "11");
    auto beeps = ui::beepCount();
    // 11 is above 10, so leaving with Tab is refused with one beep.
    QTest::keyClick(w.box, Qt::Key_Tab);
    QCOMPARE(ui::beepCount() - beeps, quint64(1));
    QVERIFY(w.box->hasFocus());
    QVERIFY(!w.next->hasFocus());
    // The refused text is fully selected, so the next key replaces it.
    QCOMPARE(w.box->selectedText(), QStringLiteral("11"));
    QCOMPARE(exited.count(), 0);

    // A click elsewhere is refused the same way.
    QTest::mouseClick(w.next, Qt::LeftButton);
    QVERIFY(w.box->hasFocus());
    QCOMPARE(exited.count(), 0);

    // With a handler it is called instead of the beep.
    QList<QObject*> senders;
    // With OnOutOfRange set, it is called with the box as sender in place of the beep; leaving is
    // still refused.
    w.box->OnOutOfRange = [&](QObject* s) { senders << s; };
    beeps = ui::beepCount();
    QTest::keyClick(w.box, Qt::Key_Tab);
    QCOMPARE(senders, QList<QObject*>{w.box});
    QCOMPARE(ui::beepCount(), beeps);
    QVERIFY(w.box->hasFocus());

    // In range: the focus moves on and the exit event is raised once.
    QTest::keyClick(w.box, Qt::Key_5);
    // The "5" replaced the selected "11", so Tab now leaves and exited fires for the first time.
    QTest::keyClick(w.box, Qt::Key_Tab);
    QVERIFY(w.next->hasFocus());
    QCOMPARE(exited.count(), 1);

    // Both bounds 0: no check at all.
    w.box->SetMinValue(0);
    // With both bounds 0 no range applies, so even -999 is accepted.
    w.box->SetMaxValue(0);
    w.box->setFocus();
    QTRY_VERIFY(w.box->hasFocus());
    QTest::keyClicks(w.box, "-999");
    QTest::keyClick(w.box, Qt::Key_Tab);
    QVERIFY(w.next->hasFocus());
    QCOMPARE(exited.count(), 2);
    // Neither refusal nor acceptance showed any message box.
    QVERIFY(messages.texts().isEmpty());
}

void TestNumEdit::clickIntoUnfocusedBoxSelectsAll()
{
    Window w;
    // Shown as "12,50" once the box is entered.
    w.box->SetValue(12.5);
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    w.next->setFocus();
    QTRY_VERIFY(w.next->hasFocus());

    // Clicks near the right edge, where the right-aligned text sits; a click that brings focus in
    // selects the whole text instead of placing the caret.
    QTest::mouseClick(w.box, Qt::LeftButton, {}, QPoint(w.box->width() - 12, w.box->height() / 2));
    QVERIFY(w.box->hasFocus());
    QCOMPARE(w.box->selectedText(), QStringLiteral("12,50"));

    // A click into the focused box only places the caret.
    QTest::mouseClick(w.box, Qt::LeftButton, {}, QPoint(w.box->width() - 12, w.box->height() / 2));
    // Clicking an already focused box clears the selection and only moves the caret.
    QVERIFY(!w.box->hasSelectedText());
}

void TestNumEdit::noMoreCharactersThanFit()
{
    Window w;
    // 40 px leaves room for only a few digits.
    w.box->setFixedWidth(40);
    w.box->SetDecimals(0);
    QVERIFY(w.focusBox());
    w.box->setText("");
    // Twelve digits, more than the narrow box can show.
    QTest::keyClicks(w.box, "123456789012");
    const QString typed = w.box->text();
    QVERIFY(!typed.isEmpty());
    QVERIFY(typed.size() < 12);
    // Keys past the limit are refused, so the text is a prefix of what was typed.
    QVERIFY(QString("123456789012").startsWith(typed));
    // What was accepted fits within the box's width.
    QVERIFY(w.box->fontMetrics().horizontalAdvance(typed) <= w.box->width());
}

QTEST_MAIN(TestNumEdit)
#include "numedit_test.moc"
