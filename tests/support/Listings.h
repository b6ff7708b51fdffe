// The searches that the listing tests run in the main window, and what a listing must show.
#pragma once

#include "Unit1.h"
#include "calc/calc.h"
#include "rtl/FloatText.h"

#include <QPushButton>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace dividra_test {

// Button1's caption while the window is idle, and while a listing runs.
inline const QString kCompute = QStringLiteral("计算");
inline const QString kStop = QStringLiteral("停止");

// The six voltage fields of the search mode.
struct TSearchFields {
    const char* vout;
    const char* voutMin;
    const char* voutMax;
    const char* vsense;
    const char* vsenseMin;
    const char* vsenseMax;
};

// 16 pairs of the 5% class: 5 V within 4.4 V to 5.7 V from 1.25 V within 1.2 V to 1.3 V.
inline constexpr TSearchFields kSixteenPairs = {"5", "4.4", "5.7", "1.25", "1.2", "1.3"};
// Every pair fits: 2304 lines in the 5% class, 51984 in the 1% class.
inline constexpr TSearchFields kEveryPair = {"1", "0", "1000", "1", "1", "1"};

inline void SetSearchFields(TForm1* form, const TSearchFields& fields)
{
    form->Edit3->setText(QString::fromUtf8(fields.vout));
    form->Edit5->setText(QString::fromUtf8(fields.voutMin));
    form->Edit8->setText(QString::fromUtf8(fields.voutMax));
    form->Edit4->setText(QString::fromUtf8(fields.vsense));
    form->Edit6->setText(QString::fromUtf8(fields.vsenseMin));
    form->Edit7->setText(QString::fromUtf8(fields.vsenseMax));
}

// The last listing has ended and the window is idle again.
inline bool ListingDone(TForm1* form)
{
    return form->Button1->text() == kCompute && (!form->Worker() || form->Worker()->Finished())
        && form->Edit3->isEnabled();
}

// The lines that a listing of the search must show: every record that the search
// finds, formatted, in table order. Leaves the result table empty.
inline QStringList ExpectedLines(calc::TTolerance tolerance, double voutMin, double voutMax, double vsense,
                                 double vsenseMin, double vsenseMax)
{
    calc::ComboTable.count.store(0);
    calc::SearchCombos(tolerance, voutMin, voutMax, vsense, vsenseMin, vsenseMax);
    QStringList lines;
    const std::uint32_t n = calc::ComboTable.count.load();
    for (std::uint32_t i = 0; i < n; ++i)
        lines.append(QString::fromStdString(calc::FormatComboLine(calc::ComboTable.records[i])));
    calc::ComboTable.count.store(0);
    return lines;
}

inline QStringList ExpectedLines(calc::TTolerance tolerance, const TSearchFields& fields)
{
    return ExpectedLines(tolerance, rtl::StrToFloat(fields.voutMin), rtl::StrToFloat(fields.voutMax),
                         rtl::StrToFloat(fields.vsense), rtl::StrToFloat(fields.vsenseMin),
                         rtl::StrToFloat(fields.vsenseMax));
}

} // namespace dividra_test
