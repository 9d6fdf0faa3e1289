#pragma once

#include "6-envelope/CalibrationReadings.h"
#include "6-envelope/CalibrationSheet.h"

#include <QDialog>

class QCheckBox;
class QTableWidget;

// 输入校准读数: what the operator read off a printed calibration sheet. One
// row for the whole page, one per crosshair, in the settings window's four
// words (左移/右移/上移/下移); only the rows that differ from the whole page
// need filling. A box that holds no number is refused with the nudge boxes'
// message and keeps everything typed. Optionally the whole-page reading goes
// to every other type on the same printer, since it is the printer's.
class FrmCalibrationReadings : public QDialog
{
    Q_OBJECT
public:
    // otherTypes: the names of the other types printed on `printer`.
    FrmCalibrationReadings(const QList<CalibrationSheet::Mark>& marks, const QString& printer,
                           const QStringList& otherTypes, QWidget* parent = nullptr);

    CalibrationReadings::Entered entered() const;
    bool forAllTypesOfPrinter() const;

    static QString rowCaptionWholePage(); // "整页（所有十字标记）"

private:
    void accept() override;

    QList<CalibrationSheet::Mark> m_marks;
    QTableWidget* m_table;
    QCheckBox* m_allTypes;
};
