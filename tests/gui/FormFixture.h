// A fresh, shown main window for each GUI test, and helpers to drive it.
#pragma once

#include "Unit1.h"
#include "calc/calc.h"
#include "gui_test_support.h"
#include "vcl/Color.h"
#include "vcl/Font.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

inline const QString kCompute = QStringLiteral("计算");
inline const QString kStop = QStringLiteral("停止");

// Serves events until the condition holds or the time is up.
inline bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

class FormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ErrorBoxLog::Clear();
        calc::ComboTable.count.store(0);
        form = std::make_unique<TForm1>();
        Form1 = form.get();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    void TearDown() override
    {
        form.reset();
        Form1 = nullptr;
    }

    void ToSearchMode() { QTest::mouseClick(form->RadioButton1, Qt::LeftButton); }
    void ToForwardMode() { QTest::mouseClick(form->RadioButton2, Qt::LeftButton); }
    void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    // Fills the six voltage fields of the search mode.
    void SetSearchFields(const char* vout, const char* voutMin, const char* voutMax, const char* vsense,
                         const char* vsenseMin, const char* vsenseMax)
    {
        form->Edit3->setText(QString::fromUtf8(vout));
        form->Edit5->setText(QString::fromUtf8(voutMin));
        form->Edit8->setText(QString::fromUtf8(voutMax));
        form->Edit4->setText(QString::fromUtf8(vsense));
        form->Edit6->setText(QString::fromUtf8(vsenseMin));
        form->Edit7->setText(QString::fromUtf8(vsenseMax));
    }

    bool ListingDone()
    {
        return form->Button1->text() == kCompute && (!form->Worker() || form->Worker()->Finished())
            && form->Edit3->isEnabled();
    }

    // The ten controls that a listing disables.
    std::vector<QWidget*> ListingControls() const
    {
        return {form->RadioButton1, form->RadioButton2, form->RadioButton3, form->RadioButton4, form->Edit4,
                form->Edit6,        form->Edit7,        form->Edit3,        form->Edit5,        form->Edit8};
    }

    std::unique_ptr<TForm1> form;
};
