// The main window: divider calculator in two modes, and its result listing worker.
#pragma once

#include "input/TypedWords.h"
#include "vcl/Edit.h"
#include "vcl/Memo.h"
#include "vcl/Thread.h"

#include <QWidget>

#include <cstdint>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTimer;

class TForm1;

// The bits of TForm1::ValidityMask. Every compute sets the mask to All; each
// check then clears its bit when it fails and sets it when it passes. A bit that
// the window's mode does not test stays set; bits 6 and 7 are never tested.
namespace Validity {

// Filled bits: the field's text is not empty.
inline constexpr std::uint16_t R1Filled = 1u << 8;         // Edit1, forward mode
inline constexpr std::uint16_t R2Filled = 1u << 9;         // Edit2, forward mode
inline constexpr std::uint16_t VsenseFilled = 1u << 10;    // Edit4, both modes
inline constexpr std::uint16_t VsenseMinFilled = 1u << 11; // Edit6, both modes
inline constexpr std::uint16_t VsenseMaxFilled = 1u << 12; // Edit7, both modes
inline constexpr std::uint16_t VoutFilled = 1u << 13;      // Edit3, search mode
inline constexpr std::uint16_t VoutMinFilled = 1u << 14;   // Edit5, search mode
inline constexpr std::uint16_t VoutMaxFilled = 1u << 15;   // Edit8, search mode
inline constexpr std::uint16_t AllFilled = 0xFF00;

// Consistent bits: a range or choice check passed.
inline constexpr std::uint16_t VsenseMinInRange = 1u << 0;  // Edit6: VsenseMin <= Vsense, both modes
inline constexpr std::uint16_t VsenseMaxInRange = 1u << 1;  // Edit7: VsenseMax >= Vsense, both modes
inline constexpr std::uint16_t R1ToleranceChosen = 1u << 2; // ComboBox1 has an item chosen, forward mode
inline constexpr std::uint16_t R2ToleranceChosen = 1u << 3; // ComboBox2 has an item chosen, forward mode
inline constexpr std::uint16_t VoutMinInRange = 1u << 4;    // Edit5: VoutMin <= Vout, search mode
inline constexpr std::uint16_t VoutMaxInRange = 1u << 5;    // Edit8: VoutMax >= Vout, search mode
inline constexpr std::uint16_t AllConsistent = 0x00FF;

inline constexpr std::uint16_t All = 0xFFFF;

} // namespace Validity

// Lists the records of the result table in the results memo, one line per
// record, from a thread of its own; every change to the window is handed to
// the UI thread.
class ThreadM : public vcl::TThread {
public:
    explicit ThreadM(TForm1* form);

protected:
    void Execute() override;

private:
    static void NameThreadForDebugger();

    TForm1* m_form;
};

class TForm1 : public QWidget {
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The window's controls, by the names of its design.
    //
    // What the eight fields hold; the window is in forward mode while
    // RadioButton2 is checked and in search mode while RadioButton1 is:
    //
    //   field  forward mode                            search mode
    //   Edit1  R1 in ohms, optional K (input)          not used (Panel1 hidden)
    //   Edit2  R2 in ohms, optional K (input)          not used (Panel1 hidden)
    //   Edit3  Vout (result, typing dropped)           wanted Vout (input)
    //   Edit4  Vsense (input)                          Vsense (input)
    //   Edit5  VoutMin (result, typing dropped)        wanted VoutMin (input)
    //   Edit6  VsenseMin (input)                       VsenseMin (input)
    //   Edit7  VsenseMax (input)                       VsenseMax (input)
    //   Edit8  VoutMax (result, typing dropped)        wanted VoutMax (input)
    QLabel* Image10;
    QLabel* Label5;
    vcl::TEdit* Edit3;
    QLabel* Label10;
    QLabel* Label16;
    vcl::TEdit* Edit5;
    vcl::TEdit* Edit8;
    QLabel* Label9;
    vcl::TEdit* Edit4;
    QLabel* Label11;
    QLabel* Label17;
    vcl::TEdit* Edit6;
    vcl::TEdit* Edit7;
    QWidget* Panel1;
    QLabel* Label7;
    vcl::TEdit* Edit1;
    QLabel* Label13;
    QLabel* Label15;
    QComboBox* ComboBox1;
    QLabel* Label18;
    QLabel* Label8;
    vcl::TEdit* Edit2;
    QLabel* Label12;
    QLabel* Label20;
    QComboBox* ComboBox2;
    QLabel* Label19;
    vcl::TMemo* Memo1;
    QWidget* Panel2;
    QPushButton* Button2;
    QPushButton* Button1;
    QGroupBox* GroupBox1;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton1;
    QGroupBox* GroupBox2;
    QRadioButton* RadioButton3;
    QRadioButton* RadioButton4;
    QTimer* Timer1;

    // The field checks of the last compute, bits as named in Validity.
    std::uint16_t ValidityMask = Validity::All;

    // Progress of the typed words, each field on its own.
    TQuitDetector Edit3Quit;
    TQuitDetector Edit5Quit;
    TQuitDetector Edit8Quit;
    TQuitDetector Memo1Quit;
    TWordDetector Memo1Words;

    // Event handlers.
    void FormCreate();
    void FormResize();
    void RadioButton2Click();
    void RadioButton1Click();
    void ComboBox1Change();
    void ComboBox2Change();
    void Button1Click();
    void Button2Click();
    void Edit1KeyPress(char& Key);
    void Edit2KeyPress(char& Key);
    void Edit3KeyPress(char& Key);
    void Edit4KeyPress(char& Key);
    void Edit5KeyPress(char& Key);
    void Edit6KeyPress(char& Key);
    void Edit7KeyPress(char& Key);
    void Edit8KeyPress(char& Key);
    void Memo1KeyPress(char& Key);
    void Timer1Timer();

    bool InSearchMode() const;
    // The worker of the last listing, if any; it may have ended.
    ThreadM* Worker() const { return m_worker.get(); }
    // The ten controls that a listing disables, in their order.
    void SetListingControlsEnabled(bool enabled);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void NameForAssistiveTools();
    static void TabStopWhileChecked(QRadioButton* radio);
    void ConnectHandlers();
    void SetClientHeight(int height);
    void SetClientWidth(int width);
    void ApplyModeConstraints();

    void ComputeForward();
    void ComputeSearch();
    void StopListing();
    void CheckFilled(vcl::TEdit* edit, std::uint16_t bit);
    void CheckRange(vcl::TEdit* edit, std::uint16_t bit, bool failed);
    void CheckChoice(QComboBox* list, QLabel* warning, std::uint16_t bit);
    bool AllFilled() const;
    void WaitForListing();

    std::unique_ptr<ThreadM> m_worker;
    bool m_inResize = false;
};

extern TForm1* Form1;

// The phase of the window's bobbing, in radians.
extern double BobPhase;
