// The main window: layout, modes, compute command, typed words and the listing worker.
#include "Unit1.h"

#include "Pictures.h"
#include "SolverEntry.h"
#include "Unit3.h"
#include "calc/calc.h"
#include "input/KeyFilters.h"
#include "rtl/FloatText.h"
#include "vcl/Application.h"
#include "vcl/Color.h"
#include "vcl/Font.h"

#include "dividra/Version.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QTimer>

#include <utility>

using namespace vcl;

// Runs the calculator's main window, which either works out the output voltage from two resistors
// or lists resistor pairs for a wanted voltage. The constructor builds the controls, connects
// them, then lets FormCreate set the starting look and the forward mode. Button1Click sends a
// click to the forward calculation, the search or the stop. A search fills calc::ComboTable on the
// UI thread, then a ThreadM formats the records and hands them to the memo through Synchronize.
// The table's count doubles as the stop signal, and an earlier worker must have ended before the
// table is filled again.
TForm1* Form1 = nullptr;
// Timer1Timer advances this phase. Stopping the timer leaves it as it is, so the motion resumes
// where it stopped.
double BobPhase = 0.0;

namespace {

// The two captions double as state: Button1Click compares the button's text with kStop to tell a
// running listing, and Memo1KeyPress compares it with kCompute. A caption set from any other
// string would break both tests.
const QString kCompute = QStringLiteral("计算");
const QString kStop = QStringLiteral("停止");
// This one also suggests changing to 1%, so it answers a 5% search; kNoPair1 can suggest nothing
// but a wider voltage range.
const QString kNoPair5 = QStringLiteral("没有合适的电阻组合,要不把输出电压范围放宽一点或把电阻精度换成1%试下?");
const QString kNoPair1 = QStringLiteral("没有合适的电阻组合,要不把输出电压范围放宽一点试下?");

// The client area: one width; a fixed height in forward mode, a least height in search mode.
constexpr int kClientWidth = 622;
constexpr int kForwardHeight = 266;
constexpr int kSearchMinHeight = 296;

// The search mode's column from the top down: the memo below the Vsense row,
// a gap, then Panel2 (the buttons and both groups) and a margin above the
// bottom edge. The memo takes whatever height the window gives it.
constexpr int kMemoLeft = 280;
constexpr int kMemoTop = 88;
constexpr int kMemoWidth = 330;
constexpr int kMemoToPanel2 = 8;
constexpr int kPanel2Left = 256;
constexpr int kPanel2Width = 361;
constexpr int kPanel2Height = 73;
constexpr int kBelowPanel2 = 7;
// Panel2's top is the client height less this, the memo's height the client height less that.
constexpr int kPanel2FromBottom = kPanel2Height + kBelowPanel2;
constexpr int kMemoFromBottom = kPanel2FromBottom + kMemoToPanel2 + kMemoTop;
constexpr int kMemoLeastHeight = kSearchMinHeight - kMemoFromBottom;
constexpr int kPanel2SearchTop = kSearchMinHeight - kPanel2FromBottom;
// In forward mode Panel2 sits below Panel1 at a fixed top.
constexpr int kPanel2ForwardTop = 184;
// At the least height of 296 the column adds up as follows: the memo runs from 88 to 208, the gap
// ends at 216 where Panel2 starts, Panel2 ends at 289, and the margin of 7 reaches 296.
static_assert(kPanel2FromBottom == 80 && kMemoFromBottom == 176 && kMemoLeastHeight == 120
              && kPanel2SearchTop == 216);

QLabel* MakeLabel(QWidget* parent, const QString& text, int left, int top)
{
    auto* label = new QLabel(text, parent);
    label->move(left, top);
    return label;
}

TEdit* MakeEdit(QWidget* parent, const QString& text, int left, int top)
{
    auto* edit = new TEdit(parent);
    edit->setText(text);
    edit->setGeometry(left, top, 65, 25);
    return edit;
}

QRadioButton* MakeRadio(QWidget* parent, const QString& text, int left, int top, int width)
{
    auto* radio = new QRadioButton(text, parent);
    radio->setGeometry(left, top, width, 17);
    return radio;
}

// The order of the items matters: ComputeForward reads index 0 as 5% and any other as 1%. The list
// starts at -1, no choice, so that CheckChoice can insist on a deliberate pick.
QComboBox* MakeToleranceList(QWidget* parent, int left, int top)
{
    auto* list = new QComboBox(parent);
    list->addItems({QStringLiteral("5%"), QStringLiteral("1%")});
    list->setCurrentIndex(-1);
    list->setGeometry(left, top, 49, 21);
    return list;
}

std::string Utf8(const TEdit* edit)
{
    return edit->text().toStdString();
}

} // namespace

// ---------------------------------------------------------------- the worker

ThreadM::ThreadM(TForm1* form)
    : m_form(form)
{
}

void ThreadM::NameThreadForDebugger()
{
    TThread::NameThisThread("PrintR");
}

// Runs on the worker's thread, so it touches the controls solely inside closures given to
// Synchronize. It reads the table without a lock, which holds because ComputeSearch waits for this
// thread before it fills the table again.
void ThreadM::Execute()
{
    NameThreadForDebugger();
    TForm1* form = m_form;
    Synchronize([form] { form->Button1->setText(kStop); });

    auto& table = calc::ComboTable;
    // The index is unsigned, so once the count is 0 the loop test fails for whatever i has been
    // reached.
    std::uint32_t i = 0;
    // The count is read afresh before every line: a stop sets it to 0.
    while (i < table.count.load(std::memory_order_acquire)) {
        // Built here; the UI thread copies it into the memo's own buffer, so
        // no memory passes from this thread to the other.
        const std::string line = calc::FormatComboLine(table.records[i]);
        // The closure captures a view into the local line, not a copy. It relies on Synchronize
        // not returning while the closure can still run, since the string is gone at the end of
        // this pass.
        Synchronize([form, text = QLatin1StringView(line)] { form->Memo1->AddLine(text); });
        ++i;
    }

    // Reached after the last record and after a stop alike. After a stop it sets the same caption
    // and states that StopListing has already set.
    Synchronize([form] {
        form->Button1->setText(kCompute);
        form->SetListingControlsEnabled(true);
    });
}

// ---------------------------------------------------------------- the window

TForm1::TForm1(QWidget* parent)
    : QWidget(parent)
{
    // The controls come first because both later steps use them. Connecting after building also
    // means that the radio buttons checked in BuildControls set off no handler.
    BuildControls();
    ConnectHandlers();
    InstallSolverShortcut(this);
    Guard([this] { FormCreate(); });
}

TForm1::~TForm1()
{
    // Nothing may be handed to this window once it is going: drop what the
    // worker still waits for, then let it end.
    if (m_worker)
        m_worker->Abandon();
    // Destroys the worker while the controls its closures point to still exist; Qt deletes the
    // child widgets later, in the base class's destructor.
    m_worker.reset();
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::BuildControls()
{
    UseDesignColours(this);
    setWindowIcon(QIcon(ProgramIcon(32)));
    SetFont(this, QStringLiteral("MS Sans Serif"), 8);

    Image10 = new QLabel(this);
    Image10->setGeometry(8, 8, 250, 194);
    Image10->setPixmap(DividerPicture());

    Label5 = MakeLabel(this, QStringLiteral("Vout= "), 296, 32);
    SetFontStyle(Label5, true);
    Edit3 = MakeEdit(this, QString(), 336, 24);
    Label10 = MakeLabel(this, QStringLiteral("V"), 408, 24);
    SetFontStyle(Label10, true);
    Label16 = MakeLabel(this, QStringLiteral("范围 "), 440, 32);
    Edit5 = MakeEdit(this, QString(), 472, 24);
    Edit8 = MakeEdit(this, QString(), 544, 24);

    Label9 = MakeLabel(this, QStringLiteral("Vsense= "), 280, 64);
    SetFontStyle(Label9, true);
    Edit4 = MakeEdit(this, QStringLiteral("1"), 336, 56);
    Label11 = MakeLabel(this, QStringLiteral("V"), 408, 56);
    SetFontStyle(Label11, true);
    Label17 = MakeLabel(this, QStringLiteral("范围 "), 440, 64);
    Edit6 = MakeEdit(this, QStringLiteral("1"), 472, 56);
    Edit7 = MakeEdit(this, QStringLiteral("1"), 544, 56);

    // The resistor fields are children of this panel, with positions relative to it, so a mode
    // switch hides or shows them with one call.
    Panel1 = new QWidget(this);
    Panel1->setGeometry(296, 96, 313, 81);
    Label7 = MakeLabel(Panel1, QStringLiteral("R1= "), 8, 14);
    SetFontStyle(Label7, true);
    Edit1 = MakeEdit(Panel1, QStringLiteral("1"), 40, 8);
    Label13 = MakeLabel(Panel1, QStringLiteral("Ω"), 114, 7);
    SetFontStyle(Label13, true);
    Label15 = MakeLabel(Panel1, QStringLiteral("精度 "), 145, 16);
    ComboBox1 = MakeToleranceList(Panel1, 176, 10);
    Label18 = MakeLabel(Panel1, QStringLiteral("←请选择精度！"), 229, 16);
    SetFontColor(Label18, clRed);
    Label8 = MakeLabel(Panel1, QStringLiteral("R2= "), 8, 52);
    SetFontStyle(Label8, true);
    Edit2 = MakeEdit(Panel1, QStringLiteral("1"), 40, 48);
    Label12 = MakeLabel(Panel1, QStringLiteral("Ω"), 114, 48);
    SetFontStyle(Label12, true);
    Label20 = MakeLabel(Panel1, QStringLiteral("精度 "), 145, 54);
    ComboBox2 = MakeToleranceList(Panel1, 176, 50);
    Label19 = MakeLabel(Panel1, QStringLiteral("←请选择精度！"), 229, 54);
    SetFontColor(Label19, clRed);

    Memo1 = new TMemo(this);
    // A starting size; FormResize stretches the memo with the window in search mode.
    Memo1->setGeometry(kMemoLeft, kMemoTop, kMemoWidth, kMemoLeastHeight);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setReadOnly(true);
    // Qt's text editors rewrite their interaction flags in setReadOnly, so the flags are set after
    // it. The keyboard flag allows selecting text without a mouse.
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    SetFont(Memo1, QStringLiteral("PMingLiU"), 8);

    Panel2 = new QWidget(this);
    Panel2->setGeometry(kPanel2Left, kPanel2ForwardTop, kPanel2Width, kPanel2Height);
    Button2 = new QPushButton(QStringLiteral("关于"), Panel2);
    Button2->setGeometry(0, 8, 33, 57);
    Button1 = new QPushButton(kCompute, Panel2);
    Button1->setGeometry(40, 8, 33, 57);
    // Radio buttons exclude one another within the same parent. The two group boxes therefore keep
    // the choice of mode and the choice of tolerance independent.
    GroupBox1 = new QGroupBox(Panel2);
    GroupBox1->setGeometry(80, 0, 185, 65);
    RadioButton2 = MakeRadio(GroupBox1, QStringLiteral("由电阻组合得到输出电压"), 8, 16, 169);
    RadioButton2->setChecked(true);
    RadioButton1 = MakeRadio(GroupBox1, QStringLiteral("由输出电压得到电阻组合"), 8, 40, 169);
    GroupBox2 = new QGroupBox(QStringLiteral("电阻精度"), Panel2);
    GroupBox2->setGeometry(280, 0, 73, 65);
    RadioButton3 = MakeRadio(GroupBox2, QStringLiteral("5%"), 8, 16, 49);
    RadioButton3->setChecked(true);
    // This pair serves the search, which uses one tolerance for both resistors. Forward mode takes
    // a tolerance per resistor from the two lists, so the pair starts disabled.
    RadioButton3->setEnabled(false);
    RadioButton4 = MakeRadio(GroupBox2, QStringLiteral("1%"), 8, 40, 49);
    RadioButton4->setEnabled(false);

    Timer1 = new QTimer(this);
    // A tick every 20 ms, or 50 a second. The timer is not started here; words typed in the memo
    // switch it on and off.
    Timer1->setInterval(20);
    // The bobbing follows the clock as closely as it can.
    Timer1->setTimerType(Qt::PreciseTimer);

    NameForAssistiveTools();
    for (QRadioButton* radio : {RadioButton1, RadioButton2, RadioButton3, RadioButton4})
        TabStopWhileChecked(radio);

    // Tab order: the Vout row, the Vsense row, the resistor panel, the memo,
    // then the mode group, the tolerance group and the two buttons.
    const QWidget* order[] = {Edit3, Edit5, Edit8, Edit4, Edit6, Edit7, Edit1, Edit2, ComboBox1, ComboBox2,
                              Memo1, RadioButton1, RadioButton2, RadioButton3, RadioButton4, Button1, Button2};
    // setTabOrder links two widgets at a time, so the 17 entries need 16 calls and the loop stops
    // one short of the end.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        QWidget::setTabOrder(const_cast<QWidget*>(order[i]), const_cast<QWidget*>(order[i + 1]));
}

// The fields, lists and memo have no text of their own that a screen reader
// could announce; each is named after the labels that stand beside it.
void TForm1::NameForAssistiveTools()
{
    // GroupBox1 is in the list because it has no title; GroupBox2 is left out because its title
    // already names it.
    const std::pair<QWidget*, const char*> names[] = {
        {Edit3, "输出电压 Vout (V)"},
        {Edit5, "Vout 范围下限 (V)"},
        {Edit8, "Vout 范围上限 (V)"},
        {Edit4, "反馈电压 Vsense (V)"},
        {Edit6, "Vsense 范围下限 (V)"},
        {Edit7, "Vsense 范围上限 (V)"},
        {Edit1, "R1 (Ω)"},
        {Edit2, "R2 (Ω)"},
        {ComboBox1, "R1 精度"},
        {ComboBox2, "R2 精度"},
        {Memo1, "电阻组合"},
        {GroupBox1, "计算方式"},
    };
    for (const auto& [control, name] : names)
        control->setAccessibleName(QString::fromUtf8(name));
}

// Tab reaches a radio group only at its checked button, so only that one
// takes Tab focus; a click still focuses any of them.
void TForm1::TabStopWhileChecked(QRadioButton* radio)
{
    const auto follow = [radio](bool checked) {
        radio->setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus);
    };
    // The signal reports changes alone, so the present state is applied once by hand. Without
    // this, a button that is never toggled would keep Qt's default policy.
    follow(radio->isChecked());
    QObject::connect(radio, &QRadioButton::toggled, radio, follow);
}

void TForm1::ConnectHandlers()
{
    // A mode switch makes both buttons emit toggled, one with false and one with true. The test
    // lets just the newly checked one act, so a switch runs one handler.
    QObject::connect(RadioButton2, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            Guard([this] { RadioButton2Click(); });
    });
    QObject::connect(RadioButton1, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            Guard([this] { RadioButton1Click(); });
    });
    // QComboBox emits activated for a pick by the user, even of the item already chosen, but not
    // for an index set by code.
    QObject::connect(ComboBox1, &QComboBox::activated, this, [this] { Guard([this] { ComboBox1Change(); }); });
    QObject::connect(ComboBox2, &QComboBox::activated, this, [this] { Guard([this] { ComboBox2Change(); }); });
    QObject::connect(Button1, &QPushButton::clicked, this, [this] { Guard([this] { Button1Click(); }); });
    QObject::connect(Button2, &QPushButton::clicked, this, [this] { Guard([this] { Button2Click(); }); });
    QObject::connect(Timer1, &QTimer::timeout, this, [this] { Guard([this] { Timer1Timer(); }); });

    // The key is passed on by reference, so that the filter behind a handler can change it.
    Edit1->OnKeyPress = [this](char& key) { Edit1KeyPress(key); };
    Edit2->OnKeyPress = [this](char& key) { Edit2KeyPress(key); };
    Edit3->OnKeyPress = [this](char& key) { Edit3KeyPress(key); };
    Edit4->OnKeyPress = [this](char& key) { Edit4KeyPress(key); };
    Edit5->OnKeyPress = [this](char& key) { Edit5KeyPress(key); };
    Edit6->OnKeyPress = [this](char& key) { Edit6KeyPress(key); };
    Edit7->OnKeyPress = [this](char& key) { Edit7KeyPress(key); };
    Edit8->OnKeyPress = [this](char& key) { Edit8KeyPress(key); };
    Memo1->OnKeyPress = [this](char& key) { Memo1KeyPress(key); };
}

// Brings the built controls to their starting state: forward mode, no warnings, a fixed window
// size. Both radio buttons already have the states set here, so these calls emit no toggled signal
// and the layout of the mode is set directly.
void TForm1::FormCreate()
{
    for (QWidget* w : {static_cast<QWidget*>(this), Panel1, Panel2, static_cast<QWidget*>(GroupBox1),
                       static_cast<QWidget*>(GroupBox2)})
        SetColor(w, clFormFace);
    for (QWidget* w : {static_cast<QWidget*>(Edit1), static_cast<QWidget*>(Edit2), static_cast<QWidget*>(Edit3),
                       static_cast<QWidget*>(Edit4), static_cast<QWidget*>(Edit5), static_cast<QWidget*>(Edit6),
                       static_cast<QWidget*>(Edit7), static_cast<QWidget*>(Edit8),
                       static_cast<QWidget*>(ComboBox1), static_cast<QWidget*>(ComboBox2),
                       static_cast<QWidget*>(Memo1)})
        SetColor(w, clWhite);
    setWindowTitle(QStringLiteral(DIVIDRA_TITLE));
    Label18->hide();
    Label19->hide();
    Memo1->hide();
    RadioButton1->setChecked(false);
    RadioButton2->setChecked(true);
    move(238, 140);
    SetClientHeight(kForwardHeight);
    SetClientWidth(kClientWidth);
    Memo1->setGeometry(kMemoLeft, kMemoTop, kMemoWidth, kMemoLeastHeight);
    Panel2->move(kPanel2Left, kPanel2ForwardTop);

    // Fonts come before the labels are sized, because a label's size depends on its font. The
    // search for labels below also reaches those inside Panel1. Image10 is skipped there to keep
    // its set size of 250 by 194.
    SetFont(Button1, QStringLiteral("宋体"), 10);
    SetFont(Button2, QStringLiteral("宋体"), 10);
    SetFont(RadioButton1, QStringLiteral("宋体"), 9);
    SetFont(RadioButton2, QStringLiteral("宋体"), 9);
    SetFont(RadioButton3, QStringLiteral("Times New Roman"), 9);
    SetFont(RadioButton4, QStringLiteral("Times New Roman"), 9);
    SetFont(GroupBox2, QStringLiteral("宋体"), 9);
    for (QLabel* l : {Label5, Label9, Label7, Label8})
        SetFont(l, QStringLiteral("MS Serif"), 10);
    for (QLabel* l : {Label10, Label11})
        SetFont(l, QStringLiteral("Times New Roman"), 16);
    for (QLabel* l : {Label12, Label13})
        SetFont(l, QStringLiteral("Palatino Linotype"), 14);
    for (QLabel* l : {Label15, Label16, Label17, Label18, Label19, Label20})
        SetFont(l, QStringLiteral("宋体"), 10);
    // Labels size themselves to their text.
    for (QLabel* l : findChildren<QLabel*>())
        if (l != Image10)
            l->adjustSize();
    // Depends on the radio states set above: InSearchMode is false here, so the window is locked
    // to 622 by 266.
    ApplyModeConstraints();
}

bool TForm1::InSearchMode() const
{
    return RadioButton1->isChecked();
}

void TForm1::SetClientHeight(int height)
{
    resize(width(), height);
    // A hidden window gets its resize event only when it is shown; the rules
    // must hold at once.
    if (!isVisible())
        FormResize();
}

void TForm1::SetClientWidth(int width)
{
    resize(width, height());
    if (!isVisible())
        FormResize();
}

// The window manager is told the sizes that the resize rules allow, so a
// drag of the frame cannot even suggest another one.
void TForm1::ApplyModeConstraints()
{
    if (InSearchMode()) {
        setMinimumSize(kClientWidth, kSearchMinHeight);
        // QWIDGETSIZE_MAX is Qt's value for no limit. It lifts the height cap of 266 left by
        // forward mode, while the width stays fixed.
        setMaximumSize(kClientWidth, QWIDGETSIZE_MAX);
    } else {
        // Equal least and greatest sizes leave the frame nothing to drag.
        setMinimumSize(kClientWidth, kForwardHeight);
        setMaximumSize(kClientWidth, kForwardHeight);
    }
}

void TForm1::RadioButton2Click()
{
    if (!RadioButton2->isChecked())
        return;
    Memo1->hide();
    Panel1->show();
    RadioButton3->setEnabled(false);
    RadioButton4->setEnabled(false);
    Panel2->move(Panel2->x(), kPanel2ForwardTop);
    // The new limits must be in place before the resize, or the old mode's limits would hold the
    // height back. Qt unchecks the other button of a group before it emits toggled(true), so
    // InSearchMode already answers for the new mode.
    ApplyModeConstraints();
    SetClientHeight(kForwardHeight);
    // A search may have left the Vout fields in the error colour. In this mode they show results,
    // so those marks no longer apply.
    SetColor(Edit3, clWhite);
    SetColor(Edit5, clWhite);
    SetColor(Edit8, clWhite);
}

void TForm1::RadioButton1Click()
{
    if (!RadioButton1->isChecked())
        return;
    Panel1->hide();
    Memo1->show();
    Memo1->setReadOnly(true);
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    RadioButton3->setEnabled(true);
    RadioButton4->setEnabled(true);
    // Entering search mode goes back to 5%, whatever was chosen on an earlier visit.
    RadioButton3->setChecked(true);
    // ComputeForward turns these two silver when it has no range to show. Here they become inputs
    // again; it never recolours Edit3, which needs no reset.
    SetColor(Edit5, clWhite);
    SetColor(Edit8, clWhite);
    Panel2->move(Panel2->x(), kPanel2SearchTop);
    ApplyModeConstraints();
    SetClientHeight(kSearchMinHeight);
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Guard([this] { FormResize(); });
}

// Enforces the size rules and, in search mode, lays out the memo and Panel2. At a height of 500
// the memo gets 500 - 176 = 324 and ends at 412, and Panel2 goes to 500 - 80 = 420, which keeps
// the gap of 8.
void TForm1::FormResize()
{
    // A correction below raises this event again; that one finds the size right.
    if (m_inResize)
        return;
    m_inResize = true;
    if (width() != kClientWidth)
        resize(kClientWidth, height());
    if (!InSearchMode()) {
        if (height() != kForwardHeight)
            resize(width(), kForwardHeight);
    } else {
        if (height() < kSearchMinHeight)
            resize(width(), kSearchMinHeight);
        // Read after the correction, so the layout uses the height the window really has and the
        // memo never gets less than 120.
        const int h = height();
        Memo1->resize(Memo1->width(), h - kMemoFromBottom);
        Panel2->move(Panel2->x(), h - kPanel2FromBottom);
    }
    m_inResize = false;
}

void TForm1::ComboBox1Change()
{
    // Takes back the marks CheckChoice set, as soon as a tolerance is picked and without waiting
    // for the next compute.
    if (ComboBox1->currentIndex() != -1) {
        Label18->hide();
        SetColor(ComboBox1, clWhite);
    }
}

void TForm1::ComboBox2Change()
{
    if (ComboBox2->currentIndex() != -1) {
        Label19->hide();
        SetColor(ComboBox2, clWhite);
    }
}

void TForm1::Button2Click()
{
    // Without a Form3 the click does nothing. exec is modal and returns when the dialog closes.
    if (Form3)
        Form3->exec();
}

// ---------------------------------------------------------------- compute

// Records one check in the mask and marks its field.
void TForm1::CheckRange(TEdit* edit, std::uint16_t bit, bool failed)
{
    // ~ widens the 16-bit value to int, so the result is cast back before it is masked in.
    if (failed)
        ValidityMask &= std::uint16_t(~bit);
    else
        ValidityMask |= bit;
    // A passing check also repaints the field white, so a mark from an earlier attempt disappears.
    // When a field has two checks, the later one decides its colour.
    SetColor(edit, failed ? clFieldError : clWhite);
}

void TForm1::CheckFilled(TEdit* edit, std::uint16_t bit)
{
    // No trimming: a text of blanks counts as filled.
    CheckRange(edit, bit, edit->text().isEmpty());
}

void TForm1::CheckChoice(QComboBox* list, QLabel* warning, std::uint16_t bit)
{
    if (list->currentIndex() == -1) {
        ValidityMask &= std::uint16_t(~bit);
        SetColor(list, clFieldError);
        warning->show();
    } else {
        // A list that passes keeps its marks until the user picks an item.
        ValidityMask |= bit;
    }
}

bool TForm1::AllFilled() const
{
    // Looks at the fill bits alone; the range and choice bits still have their starting values at
    // this point.
    return (ValidityMask & Validity::AllFilled) == Validity::AllFilled;
}

void TForm1::Button1Click()
{
    // Clearing the count comes first in every case. It makes a running worker leave its loop at
    // the next test, and without it WaitForListing would sit through the rest of the list.
    calc::ComboTable.count.store(0, std::memory_order_release);
    // The worker sets the stop caption on its first turn. A click before that still finds kCompute
    // and goes to ComputeSearch, which waits for that worker before it starts anew.
    if (!InSearchMode())
        ComputeForward();
    else if (Button1->text() == kStop)
        StopListing();
    else
        ComputeSearch();
}

// Works in two stages: empty fields end it before any text is parsed, then the nominal voltage is
// shown, and the range follows if the limits and tolerances pass too.
void TForm1::ComputeForward()
{
    // Starts with all bits set, and a failed check clears its own. The bits of checks that belong
    // to the other mode stay set, so the final comparison with All still works.
    ValidityMask = Validity::All;
    CheckFilled(Edit1, Validity::R1Filled);
    CheckFilled(Edit2, Validity::R2Filled);
    CheckFilled(Edit4, Validity::VsenseFilled);
    CheckFilled(Edit6, Validity::VsenseMinFilled);
    CheckFilled(Edit7, Validity::VsenseMaxFilled);
    if (!AllFilled())
        return;

    const double R1 = calc::ParseResistance(Utf8(Edit1));
    const double R2 = calc::ParseResistance(Utf8(Edit2));
    const double Vsense = rtl::StrToFloat(Utf8(Edit4));
    const double VsenseMin = rtl::StrToFloat(Utf8(Edit6));
    const double VsenseMax = rtl::StrToFloat(Utf8(Edit7));

    const double Vout = calc::ComputeOutputVoltage(R1, R2, Vsense);
    // Written before the range checks, so the nominal voltage appears even when a tolerance is
    // missing or a Vsense limit is wrong.
    Edit3->setText(QString::fromStdString(calc::FormatFixed4(Vout)));

    // The comparisons are strict, so a limit equal to the nominal value passes. The starting texts
    // 1, 1 and 1 are valid: 1 > 1 and 1 < 1 are both false.
    CheckRange(Edit6, Validity::VsenseMinInRange, VsenseMin > Vsense);
    CheckRange(Edit7, Validity::VsenseMaxInRange, VsenseMax < Vsense);
    CheckChoice(ComboBox1, Label18, Validity::R1ToleranceChosen);
    CheckChoice(ComboBox2, Label19, Validity::R2ToleranceChosen);

    if (ValidityMask == Validity::All) {
        SetColor(Edit5, clWhite);
        SetColor(Edit8, clWhite);
        // Index -1 cannot get here, because CheckChoice has then cleared a bit. What is not index
        // 0 is therefore the 1% item.
        const auto tolR1 = ComboBox1->currentIndex() == 0 ? calc::TTolerance::Percent5 : calc::TTolerance::Percent1;
        const auto tolR2 = ComboBox2->currentIndex() == 0 ? calc::TTolerance::Percent5 : calc::TTolerance::Percent1;
        const calc::TOutputRange range = calc::ComputeOutputRange(R1, tolR1, R2, tolR2, VsenseMin, VsenseMax);
        Edit5->setText(QString::fromStdString(calc::FormatFixed4(range.VoutMin)));
        Edit8->setText(QString::fromStdString(calc::FormatFixed4(range.VoutMax)));
    } else {
        // An earlier range would no longer match the inputs, so it is blanked, with silver to show
        // that no range was computed.
        Edit5->setText(QString());
        SetColor(Edit5, clSilver);
        Edit8->setText(QString());
        SetColor(Edit8, clSilver);
    }
}

// Button1Click has already set the count to 0. The worker object is kept, since its thread may
// still be finishing; the next search waits for it and releases it.
void TForm1::StopListing()
{
    Button1->setText(kCompute);
    if (m_worker)
        m_worker->Terminate();
    SetListingControlsEnabled(true);
}

// Locks the inputs and the mode buttons during a listing. As the mode cannot change, a click on
// Button1, which stays enabled, still reaches StopListing.
void TForm1::SetListingControlsEnabled(bool enabled)
{
    for (QWidget* w : {static_cast<QWidget*>(RadioButton1), static_cast<QWidget*>(RadioButton2),
                       static_cast<QWidget*>(RadioButton3), static_cast<QWidget*>(RadioButton4),
                       static_cast<QWidget*>(Edit4), static_cast<QWidget*>(Edit6), static_cast<QWidget*>(Edit7),
                       static_cast<QWidget*>(Edit3), static_cast<QWidget*>(Edit5), static_cast<QWidget*>(Edit8)})
        w->setEnabled(enabled);
}

// An earlier worker may still read the result table: after a stop, or before
// it has taken its first turn. The table is only rewritten once it has ended;
// its last hand-overs are served meanwhile.
void TForm1::WaitForListing()
{
    if (!m_worker)
        return;
    // Short in practice, because Button1Click has set the count to 0: the worker finishes the line
    // in hand and leaves its loop.
    m_worker->WaitFor();
    m_worker.reset();
}

void TForm1::ComputeSearch()
{
    ValidityMask = Validity::All;
    CheckFilled(Edit3, Validity::VoutFilled);
    CheckFilled(Edit4, Validity::VsenseFilled);
    CheckFilled(Edit5, Validity::VoutMinFilled);
    CheckFilled(Edit6, Validity::VsenseMinFilled);
    CheckFilled(Edit7, Validity::VsenseMaxFilled);
    CheckFilled(Edit8, Validity::VoutMaxFilled);
    if (!AllFilled())
        return;

    const double Vout = rtl::StrToFloat(Utf8(Edit3));
    const double Vsense = rtl::StrToFloat(Utf8(Edit4));
    const double VoutMin = rtl::StrToFloat(Utf8(Edit5));
    const double VoutMax = rtl::StrToFloat(Utf8(Edit8));
    const double VsenseMin = rtl::StrToFloat(Utf8(Edit6));
    const double VsenseMax = rtl::StrToFloat(Utf8(Edit7));

    // All four checks run before the test below, so one click marks every wrong limit. On failure
    // the memo keeps its earlier text.
    CheckRange(Edit5, Validity::VoutMinInRange, VoutMin > Vout);
    CheckRange(Edit8, Validity::VoutMaxInRange, VoutMax < Vout);
    CheckRange(Edit6, Validity::VsenseMinInRange, VsenseMin > Vsense);
    CheckRange(Edit7, Validity::VsenseMaxInRange, VsenseMax < Vsense);
    if (ValidityMask != Validity::All)
        return;

    const auto tolerance = RadioButton3->isChecked() ? calc::TTolerance::Percent5 : calc::TTolerance::Percent1;
    // Also has to come before the memo is cleared: lines the earlier worker hands over during the
    // wait are then wiped, instead of appearing at the top of the new list.
    WaitForListing();
    calc::SearchCombos(tolerance, VoutMin, VoutMax, Vsense, VsenseMin, VsenseMax);

    // Memo1KeyPress may have changed the memo's font to show a typed word's text, so the listing
    // font is set again.
    SetFont(Memo1, QStringLiteral("PMingLiU"), 8);
    // With no records no worker is started and the controls stay enabled; the memo shows the
    // advice for the tolerance searched.
    if (calc::ComboTable.count.load(std::memory_order_acquire) == 0) {
        Memo1->SetText(tolerance == calc::TTolerance::Percent5 ? kNoPair5 : kNoPair1);
        return;
    }
    Memo1->Clear();
    // Undone by the worker's last hand-over, or earlier by StopListing.
    SetListingControlsEnabled(false);
    m_worker = TThread::CreateRunning<ThreadM>(this);
}

// ---------------------------------------------------------------- typing

void TForm1::Edit1KeyPress(char& Key)
{
    ResistanceKeyFilter(Edit1->TextBytes(), Edit1->SelStart(), Key);
}

void TForm1::Edit2KeyPress(char& Key)
{
    ResistanceKeyFilter(Edit2->TextBytes(), Edit2->SelStart(), Key);
}

void TForm1::Edit4KeyPress(char& Key)
{
    VoltageKeyFilter(Edit4->TextBytes(), Edit4->SelStart(), Key);
}

void TForm1::Edit6KeyPress(char& Key)
{
    VoltageKeyFilter(Edit6->TextBytes(), Edit6->SelStart(), Key);
}

void TForm1::Edit7KeyPress(char& Key)
{
    VoltageKeyFilter(Edit7->TextBytes(), Edit7->SelStart(), Key);
}

void TForm1::Edit3KeyPress(char& Key)
{
    // The quit check sees the key before VoutKeyFilter, which takes it by reference and may change
    // it. Each of the Vout fields and the memo has its own matcher, so typing in one does not
    // advance another.
    if (Edit3Quit.Feed(Key))
        close();
    // The mode is passed along because the Vout fields are inputs in a search but hold results in
    // forward mode.
    VoutKeyFilter(Edit3->TextBytes(), Edit3->SelStart(), Key, InSearchMode());
}

void TForm1::Edit5KeyPress(char& Key)
{
    if (Edit5Quit.Feed(Key))
        close();
    VoutKeyFilter(Edit5->TextBytes(), Edit5->SelStart(), Key, InSearchMode());
}

void TForm1::Edit8KeyPress(char& Key)
{
    if (Edit8Quit.Feed(Key))
        close();
    VoutKeyFilter(Edit8->TextBytes(), Edit8->SelStart(), Key, InSearchMode());
}

void TForm1::Memo1KeyPress(char& Key)
{
    if (Memo1Quit.Feed(Key))
        close();
    Memo1Words.Feed(Key);
    // The second argument tells whether the button shows the compute caption, that is, whether no
    // listing is marked as running.
    const TWordEffects effects = WordEffects(Memo1Words.Progress(), Button1->text() == kCompute);
    if (effects.showVersion || effects.showAuthor) {
        SetFont(Memo1, QStringLiteral("宋体"), 10);
        // Replaces whatever the memo held, a finished listing included. If both flags were set,
        // the version text would win.
        Memo1->SetText(QString::fromUtf8(effects.showVersion ? VersionText : AuthorText));
    }
    if (effects.flipTimer) {
        if (Timer1->isActive())
            Timer1->stop();
        else
            Timer1->start();
    }
}

void TForm1::Timer1Timer()
{
    // The column is read afresh, so a sideways move of the window is kept, while its height on the
    // screen is set anew from the phase at each tick.
    move(x(), BobTop(BobPhase));
    BobPhase += BobStep;
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // The program ends now: a listing in progress is dropped, not waited for.
    if (m_worker)
        m_worker->Abandon();
    // Without this the ticks would go on moving the window after it was closed, for as long as the
    // object lived.
    Timer1->stop();
    event->accept();
}
