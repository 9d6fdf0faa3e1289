#pragma once

#include "6-envelope/CalibrationReadings.h"
#include "6-envelope/CalibrationSheet.h"
#include "6-envelope/PrintChoice.h"

#include <QDialog>
#include <QImage>
#include <QPointer>

class FitScrollArea;
class FrmPost;
class LayoutWorkingCopy;
class LinkLabel;
class PageRowModel;
class QCheckBox;
class QComboBox;
class QDataWidgetMapper;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

// "打印定位设置": tunes the paper placement of the envelope form's working
// layout. Every edit stays pending in that working copy until "保存设置"
// commits it; "退    出" and the close box discard it. The first-use tips
// choice is written at once through the form.
class FrmPrintSet : public QDialog
{
    Q_OBJECT
public:
    explicit FrmPrintSet(FrmPost* form, QWidget* parent = nullptr);

    void reject() override; // the close box and Esc discard like "退    出"

    // Where the pointer is, for the caption and link highlighting.
    enum class PointerZone
    {
        Background,
        DirectionGroup,
        ItemGroup,
        PageGroup,
        SizeGroup
    };
    void pointerOver(PointerZone zone);

    // The type being tuned, as the working layout stands (pending edits
    // included), and its calibration sheet.
    const LayoutWorkingCopy& workingLayout() const { return *m_layout; }
    QString typeName() const;
    CalibrationSheet calibrationSheet() const;
    QImage envelopePicture() const;
    // 打印校准页: the sheet on the type's printer (or the printer put in its place).
    bool printCalibrationSheet();
    // The program's printer for this type, and the other types printed on it.
    QString printerName() const;
    QList<QPair<int, QString>> otherTypesOnPrinter() const;
    // Folds readings taken off the printed sheet into the layout and saves it
    // ("保存设置"); with allTypesOfPrinter the whole-page reading also moves the
    // other types on the same printer. False when nothing was saved.
    bool applyReadings(const CalibrationReadings::Entered& entered, bool allTypesOfPrinter);

Q_SIGNALS:
    // Windows this one asks for; the Navigator opens them.
    void illustrationRequested(int which); // FrmPrintSetShow1…3
    void calibrationPreviewRequested();    // the sheet in the print preview
    void calibrationReadingsRequested();   // 输入校准读数
    void envelopeTypesRequested();         // 信封类型管理

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void fillFonts();
    void bindControls();
    void selectItem(int row, bool force = false);
    void fitToScreen();
    bool isNudgeBox(const QObject* o) const;
    void foldNudge(QLineEdit* nudge);
    void setDirection(int code, bool writeChange);
    void directionFocused(QRadioButton* option);
    bool save();
    // The type's rows as they are saved now, in place of this window's copy.
    void reloadLayout();
    void exitDiscarding();
    void discardAndReplace();
    void choosePrinter();
    void submitAll();
    void setCaptionColour(QGroupBox* group, const QColor& colour);
    void itemCaptionChanged(const QString& caption);

    QPointer<FrmPost> m_form;
    LayoutWorkingCopy* m_layout;
    PageRowModel* m_pageModel;
    QDataWidgetMapper* m_itemMapper;
    QDataWidgetMapper* m_pageMapper;
    bool m_discarded = false;
    bool m_listFocusedOnce = false;

    FitScrollArea* m_scroll;
    QHBoxLayout* m_buttonRow;
    QHBoxLayout* m_buttonRowEnd; // the buttons that end the work, on a narrow screen
    QGroupBox* m_fraMain;
    QGroupBox* m_fraList;
    QGroupBox* m_fraItem;
    QGroupBox* m_fraNudge;
    QGroupBox* m_fraPage;
    QGroupBox* m_fraSize;
    QGroupBox* m_fraDirection;
    QListWidget* m_listField;
    QLineEdit* m_printOfX;
    QLineEdit* m_printOfY;
    QLineEdit* m_len;
    QLineEdit* m_printOfJJ;
    QLabel* m_lblJianJu;
    QLabel* m_lblJianJuUnit;
    QComboBox* m_fontName;
    QComboBox* m_fontSize;
    QComboBox* m_print;
    QLineEdit* m_listName;
    QLineEdit* m_xLeft;
    QLineEdit* m_xRight;
    QLineEdit* m_yTop;
    QLineEdit* m_yBottom;
    QLineEdit* m_pageLeft;
    QLineEdit* m_pageRight;
    QLineEdit* m_pageTop;
    QLineEdit* m_pageBottom;
    QLineEdit* m_pageSetLeft;
    QLineEdit* m_pageSetTop;
    QLineEdit* m_pageWidth;
    QLineEdit* m_pageHeight;
    QRadioButton* m_landscape;
    QRadioButton* m_portrait;
    QLabel* m_picPage0;
    QLabel* m_picPage1;
    QCheckBox* m_chkTips;
    LinkLabel* m_label11;
    LinkLabel* m_label18;
    LinkLabel* m_label21;
    QLabel* m_memo;
    QPushButton* m_cmdPrintSel;
    QPushButton* m_command2;
    QPushButton* m_cmdOk;
    QPushButton* m_cmdClose;
    QPushButton* m_cmdCalibrate;
    QPushButton* m_cmdCalibratePreview;
    QPushButton* m_cmdCalibrateReadings;
};
