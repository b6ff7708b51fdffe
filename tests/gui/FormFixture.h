// A fresh, shown main window for each GUI test, and helpers to drive it.
#pragma once

#include "Listings.h"
#include "ServeUntil.h"
#include "Unit1.h"
#include "calc/calc.h"
#include "gui_test_support.h"
#include "vcl/Color.h"
#include "vcl/Font.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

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
    void SetSearchFields(const dividra_test::TSearchFields& fields) { dividra_test::SetSearchFields(form.get(), fields); }
    void SetSearchFields(const char* vout, const char* voutMin, const char* voutMax, const char* vsense,
                         const char* vsenseMin, const char* vsenseMax)
    {
        SetSearchFields({vout, voutMin, voutMax, vsense, vsenseMin, vsenseMax});
    }

    // Starts a listing of every pair of the class, as the user would: mode, class, fields, compute.
    void StartEveryPairListing(QRadioButton* toleranceClass)
    {
        ToSearchMode();
        QTest::mouseClick(toleranceClass, Qt::LeftButton);
        SetSearchFields(dividra_test::kEveryPair);
        Click(form->Button1);
    }

    bool ListingDone() { return dividra_test::ListingDone(form.get()); }

    // The ten controls that a listing disables.
    std::vector<QWidget*> ListingControls() const
    {
        return {form->RadioButton1, form->RadioButton2, form->RadioButton3, form->RadioButton4, form->Edit4,
                form->Edit6,        form->Edit7,        form->Edit3,        form->Edit5,        form->Edit8};
    }

    std::unique_ptr<TForm1> form;
};
