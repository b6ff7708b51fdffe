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

    // The field checks of the last compute: bits 8 to 15 say that a field is
    // filled, bits 0 to 7 that a range or choice check passed.
    std::uint16_t ValidityMask = 0xFFFF;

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
    void ConnectHandlers();
    void SetClientHeight(int height);
    void SetClientWidth(int width);
    void ApplyModeConstraints();

    void ComputeForward();
    void ComputeSearch();
    void StopListing();
    void CheckFilled(vcl::TEdit* edit, int bit);
    void CheckRange(vcl::TEdit* edit, int bit, bool failed);
    void CheckChoice(QComboBox* list, QLabel* warning, int bit);
    void WaitForListing();

    std::unique_ptr<ThreadM> m_worker;
    bool m_inResize = false;
};

extern TForm1* Form1;

// The phase of the window's bobbing, in radians.
extern double BobPhase;
