/*
 * Holds the wording of the print position settings in one place, so that the dialog refers to a
 * text by name. The fixed texts are constants defined here, while the built or filled-in ones are
 * functions defined in the .cpp. The constants are inline, so the files that include this header
 * share one object for each instead of keeping a copy. Several of them promise how printing
 * behaves, such as which way a larger number moves the text, and must change together with it.
 */
#pragma once

#include "1-platform/MessageBox.h"

#include <QString>
#include <QStringList>

// The print position settings dialog's explanations: the adjustment help
// box, the function notes that follow the focus, the tooltips and the
// dialog's messages.
namespace PrintSetTexts {

QString adjustmentHelp();

inline const QString kMemoOpening = QStringLiteral(
    "打印设置包括信封打印定位设置和信封打印模板。点击界面上方的信封打印定位设置或信封打印模板设置功"
    "能键进入各自界面。如果要了解各个功能的具体使用方法请将光标定位在要了解的内容上停留一会，或者选"
    "中要了解的功能，功能说明中会出现相应的操作说明。");
inline const QString kMemoList = QStringLiteral("打印明细项目是指对每一个要打印字段的打印输出进行定"
                                                "义；可通过设置来调整每项的打印定位及相关属性。");
// kTipLen has the same sentence with a different closing mark, so a change of wording belongs in
// both.
inline const QString kMemoLen = QStringLiteral("当超过设定的字数后系统自动换到第二行开始打印。");
inline const QString kMemoSpacing =
    QStringLiteral("邮政编码之间间距：特指邮政编码之间的方框间距。是指容纳邮政编码数字的任何一个方"
                   "框的大小，用尺量后填入精确值即可。");
inline const QString kMemoFontName = QStringLiteral(
    "打印字体设置：对打印出的内容的字体进行设置，使用者可根据各种不同的信封实际打印情况进行调整。");
inline const QString kMemoFontSize = QStringLiteral(
    "打印字号设置：对打印出的内容的字号进行设置，使用者可根据各种不同的信封实际打印情况进行调整。");
// Says the same as kTipPrint apart from the closing mark; keep the two in step.
inline const QString kMemoPrint =
    QStringLiteral("通过设置此项中的打印和不打印可控制该项目在打印信封时是否在信封上打印。");
inline const QString kMemoDirection =
    QStringLiteral("打印方向：本系统提供横向和纵向两种打印方式，请根据使用的打印机选择合适的打印方"
                   "向。点击如何在打印机上放置查看信封横向纵向的放置。");
inline const QString kMemoWidth = QStringLiteral("宽度是指当前要打印信封的宽度。");
inline const QString kMemoHeight = QStringLiteral("高度是指当前要打印信封的高度。");

// The distance is measured from the top edge, so a smaller number prints higher: going from 50 to
// 48 moves the item up by 2.
inline const QString kTipPrintOfY = QStringLiteral(
    "距顶端数字变小打印内容向上移动，数字变大打印内容向下移动！请点击如何进行位置微调查看！");
inline const QString kTipPrintOfX = QStringLiteral(
    "距左端数字变小打印内容向左移动，数字变大打印内容向右移动！请点击如何进行位置微调查看！");
inline const QString kTipPrintOfJJ = QStringLiteral("容纳邮政编码数字的任何一个方框的大小！");
// The whole-page offset is added to the paper x of every item: with 3 in place of 1, an item at 20
// moves from 21 to 23.
inline const QString kTipPageSetLeft =
    QStringLiteral("数值变小所有打印内容整体向左移动，数值变大所有打印内容整体向右移动。请点击如何"
                   "进行信封打印整体偏移设置参看！");
inline const QString kTipPageSetTop =
    QStringLiteral("数字变小所有打印内容整体向上移动，数字变大所有打印内容整体向下移动。请点击如何"
                   "进行信封打印整体偏移设置参看！");
inline const QString kTipList =
    QStringLiteral("点击打印项目明细列表中的某项后，在相应设置信息中立即出现该项的相关信息。根据实"
                   "际情况在各个设置中设置该项信息。");
inline const QString kTipFontSize =
    QStringLiteral("通过改变此处的值来改变该项在信封上打印出的字体大小！");
inline const QString kTipFontName =
    QStringLiteral("通过改变此处的值来改变该项在信封上打印出的字体！");
inline const QString kTipLen = QStringLiteral("当超过设定的字数后系统自动换到第二行开始打印！");
inline const QString kTipPrint =
    QStringLiteral("通过设置此项中的打印和不打印可控制该项目在打印信封时是否在信封上打印！");
inline const QString kTipOk = QStringLiteral(
    "所有项目可以逐项设置逐项点击保存生效，也可以设置好多个项目后点击保存使多个项目同时生效。");
inline const QString kTipLabel11 = QStringLiteral("点击此处查看如何在打印机上放置信封的示意图");
inline const QString kTipLabel18 = QStringLiteral("点击此处查看如何进行位置微调");
inline const QString kTipLabel21 = QStringLiteral("点击此处查看如何进行票据整体偏移设置");

inline const QString kBadNudge = QStringLiteral("输入的数据不规范，请重新输入！");
inline const QString kSelectFirst = QStringLiteral(
    "您还没有选择要调整的项目，请先在左侧打印明细项目列表中选择要设置的项目再进行打印位置！");
// What the feed direction changes: the sheet goes into the printer the other
// way round and the program turns the whole envelope with it, so the
// positions and the whole-page offset stay as they are.
inline const QString kAdviceLandscape =
    QStringLiteral("点击如何在打印机上放置查看信封横向纵向的放置。打印方向改为横向后，信封按长边"
                   "朝前送入打印机，所有内容的位置不变，整体偏移不需要改动。建议您用白纸打印一张校"
                   "准页对照信封检查，如有偏差，点击“输入校准读数”按读出的毫米数调整。");
// Differs from the landscape advice in that the short edge goes in first and the content turns
// with the sheet; the saved positions are the same for both.
inline const QString kAdvicePortrait =
    QStringLiteral("点击如何在打印机上放置查看信封横向纵向的放置。打印方向改为纵向后，信封按短边"
                   "朝前送入打印机，软件会把整个信封的内容随纸张一起转过来，所有内容的位置不变，"
                   "整体偏移不需要改动。建议您用白纸打印一张校准页对照信封检查，如有偏差，点击"
                   "“输入校准读数”按读出的毫米数调整。");
inline const QString kSaveFailed = QStringLiteral("请检查是否存在空项！");
// 保存设置 when the type was saved meanwhile (信封类型管理, or another desk).
QString changedElsewhere(const QString& typeName);
QString saveDone();
QString printerWarning();
inline const QString kFreeCaption = QStringLiteral("鹭岚精简免费版提示");
// kProgramCaption comes in through MessageBox.h, which is why a header of texts includes it.
inline const QString kSoftCaption = kProgramCaption;

// The calibration sheet (打印校准页).
inline const QString kCalibrationPrinted = QStringLiteral(
    "校准页已打印。请对照信封（或直接打印在信封上）看每个十字标记，按它旁边的刻度读出要左移、右"
    "移、上移、下移多少毫米，再点击“输入校准读数”填入并保存，下次打印即是准的。");
inline const QString kTipCalibrate =
    QStringLiteral("按当前设置打印本信封类型的校准页（网格、每个打印项目处的十字标记和刻度），"
                   "可打印在信封上或同样大小的白纸上。");
inline const QString kTipCalibratePreview = QStringLiteral("在屏幕上查看校准页。");
inline const QString kTipCalibrateReadings =
    QStringLiteral("输入从校准页上读出的移动量，保存后下次打印即是准的。");
// "整体偏移已同时用于打印机（P）的其他信封类型：B6号信封、C4号信封。"
QString offsetSharedWith(const QString& printer, const QStringList& types);

} // namespace PrintSetTexts
