/*
 * Reprints saved envelopes in two stages. load() reads the rows for the given ids and keeps one
 * layout and one picture per envelope type, keyed by post id. misfits() and print() then walk the
 * envelopes in the order read, rebuilding an Envelope from the saved fields and looking up its
 * layout by type. load() must have returned true before the layouts are used, because the lookups
 * and the first-envelope calls do not check for a missing entry.
 */
#include "6-envelope/HistoryReprint.h"

#include "6-envelope/EnvelopeOutput.h"
#include "6-envelope/EnvelopePrintEngine.h"
#include "6-envelope/EnvelopePrintout.h"
#include "6-envelope/ItemFit.h"
#include "6-envelope/LayoutLoader.h"

#include <QSet>

HistoryReprint::HistoryReprint() = default;
HistoryReprint::~HistoryReprint() = default;

bool HistoryReprint::load(const QList<int>& fids, QString* message)
{
    m_layouts.clear();
    m_pictures.clear();
    QString error;
    if (!SavedEnvelopes::read(fids, &m_envelopes, &error)) {
        *message = QStringLiteral("读取历史信封失败：") + error;
        return false;
    }
    if (m_envelopes.isEmpty()) {
        *message = QStringLiteral("没有可重新打印的信封！");
        return false;
    }
    for (const SavedEnvelopes::Saved& e : std::as_const(m_envelopes)) {
        // One load serves all envelopes of a type: types 3, 3 and 5 cost two loads.
        if (m_layouts.contains(e.postId))
            continue;
        auto layout = std::make_shared<LayoutWorkingCopy>();
        QImage picture;
        const LayoutLoadResult loaded = LayoutLoader::load(e.postId, *layout, &picture);
        // One unreadable type rejects the whole selection, so after a successful load layoutOf()
        // finds a layout for every envelope and can dereference it unchecked.
        if (!loaded.ok()) {
            *message = QStringLiteral("信封类型“%1”已不存在或无法读取，没有信封被重新打印。\n%2")
                           .arg(e.fields.postType, loaded.message);
            return false;
        }
        m_layouts.insert(e.postId, layout);
        m_pictures.insert(e.postId, picture);
    }
    return true;
}

const LayoutWorkingCopy& HistoryReprint::firstLayout() const
{
    return layoutOf(m_envelopes.first().postId);
}

QImage HistoryReprint::firstPicture() const
{
    return m_pictures.value(m_envelopes.first().postId);
}

Envelope HistoryReprint::envelopeFor(int index) const
{
    const SavedEnvelopes::Saved& e = m_envelopes[index];
    return Envelope::fromFields(e.postId, e.fields);
}

QStringList HistoryReprint::misfits() const
{
    QStringList lines;
    for (int i = 0; i < count(); ++i) {
        const LayoutWorkingCopy& layout = layoutOf(m_envelopes[i].postId);
        const Envelope envelope = envelopeFor(i);
        for (const QString& problem :
             ItemFit::plan(layout.page(), layout.items(),
                           EnvelopePrintout::contentsOf(envelope, layout.items()))
                 .problems())
            lines << envelope.recipient.name + QStringLiteral("：") + problem;
    }
    return lines;
}

HistoryReprint::Outcome HistoryReprint::print(EnvelopeOutput& output,
                                              const Progress& progress) const
{
    Outcome outcome;
    const bool oneDocument = output.isOneDocument();
    if (oneDocument && m_layouts.size() > 1) {
        outcome.failed = true;
        outcome.error = QStringLiteral("一个 PDF 文件只能放同一种信封类型的信封，"
                                       "请按信封类型过滤后再分别打印。");
        return outcome;
    }
    int layoutOfJobs = -1;
    const int total = int(m_envelopes.size());
    for (int i = 0; i < total; ++i) {
        if (progress && !progress(i, total)) {
            outcome.cancelled = true;
            break;
        }
        const int postId = m_envelopes[i].postId;
        // The output is given a layout only when the type changes from the envelope before: types
        // 3, 3, 5, 3 make three useLayout() calls.
        if (postId != layoutOfJobs) {
            output.useLayout(layoutOf(postId));
            layoutOfJobs = postId;
        }
        QString error;
        if (!output.print(envelopeFor(i), &error)) {
            outcome.failed = true;
            outcome.error = error.isEmpty() ? EnvelopePrintEngine::failureMessage() : error;
            break;
        }
        ++outcome.printed;
    }
    // A cancelled or broken run is finished too if at least one page was printed. When finishing
    // fails the count goes back to 0, since the pages sit in an incomplete file.
    if (oneDocument && outcome.printed > 0 && !output.finish()) {
        outcome.failed = true;
        outcome.error = QStringLiteral("PDF 文件没有写完。");
        outcome.printed = 0;
    }
    // The loop reports only the envelopes done before the current one, so with 5 envelopes its
    // last call says 4; this one says 5, and its answer is ignored.
    if (progress && !outcome.cancelled && !outcome.failed)
        progress(total, total);
    return outcome;
}

QString HistoryReprint::summary(const Outcome& outcome) const
{
    QString text = QStringLiteral("已重新打印 %1 个信封。").arg(outcome.printed);
    if (outcome.cancelled)
        text +=
            QStringLiteral("\n打印已取消，其余 %1 个信封没有打印。").arg(count() - outcome.printed);
    else if (outcome.failed)
        text += QStringLiteral("\n打印中断：%1").arg(outcome.error);
    return text;
}
