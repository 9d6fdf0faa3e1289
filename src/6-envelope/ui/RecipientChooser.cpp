/*
 * Shows the recipients found by a lookup in a three-column list and reports which row was picked.
 * Both kinds of input end in one private constructor: FIDs, whose rows are read through
 * RecipientLookup a page at a time when the view first asks for them, or matches already read,
 * which fill the same cache at once. Rows keep the order of the input, so the row number returned
 * by choose() is also an index into the caller's list. showAll() may lengthen the list while the
 * dialog is open, but only at its end, so the rows shown keep their places.
 */
#include "6-envelope/ui/RecipientChooser.h"

#include <QAbstractTableModel>
#include <QDialogButtonBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {
// The matches by FID, read a page at a time as the list shows them.
class MatchRows : public QAbstractTableModel
{
public:
    MatchRows(const QList<int>& fids, QObject* parent) : QAbstractTableModel(parent), m_fids(fids)
    {
    }
    // Rows already read.
    MatchRows(const QList<RecipientLookup::Match>& matches, QObject* parent)
        : QAbstractTableModel(parent)
    {
        // The cache is filled along with the FIDs, so match() finds these rows there and reads
        // nothing.
        for (const RecipientLookup::Match& m : matches) {
            m_fids.append(m.fid);
            m_read.insert(m.fid, m);
        }
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // A tree view also asks for the children of a row; in a flat table there are none.
        return parent.isValid() ? 0 : int(m_fids.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : 3;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Other roles leave before match() is called, so a question about fonts or colours does
        // not read a page.
        if (!index.isValid() || role != Qt::DisplayRole)
            return {};
        // The reference points into m_read and holds only until the next insert, so the text is
        // copied out at once.
        const RecipientLookup::Match& m = match(index.row());
        switch (index.column()) {
        case 0:
            return m.name;
        case 1:
            return m.organisation;
        default:
            return m.address;
        }
    }
    void append(const QList<int>& all)
    {
        // Only the tail beyond the present rows is taken, and the front of the list is not
        // compared. With 100 rows shown and 250 given, rows 100 to 249 are added; a list that is
        // no longer than the present one changes nothing.
        if (all.size() <= m_fids.size())
            return;
        beginInsertRows({}, int(m_fids.size()), int(all.size()) - 1);
        m_fids.append(all.mid(m_fids.size()));
        endInsertRows();
    }
    int fidAt(int row) const { return row >= 0 && row < m_fids.size() ? m_fids.at(row) : -1; }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        static const QStringList captions{QStringLiteral("收信人姓名"),
                                          QStringLiteral("收信人单位"),
                                          QStringLiteral("收信人地址")};
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        return captions.value(section);
    }

private:
    static constexpr int kPageRows = 50;

    const RecipientLookup::Match& match(int row) const
    {
        // The row must exist: at() does not accept one outside the list.
        const int fid = m_fids.at(row);
        if (auto it = m_read.constFind(fid); it != m_read.cend())
            return *it;
        // Integer division rounds down to the start of the page: row 120 gives 100, so rows 100 to
        // 149 are read, or fewer where the list ends earlier.
        const int first = row / kPageRows * kPageRows;
        const QList<int> page = m_fids.mid(first, kPageRows);
        QList<RecipientLookup::Match> found;
        // A page that cannot be read (or rows deleted since the search)
        // shows empty rows rather than asking again for every cell.
        RecipientLookup::readMatches(page, &found, nullptr);
        // Blank entries go in first and the rows found replace them, so each FID of the page is in
        // the cache whatever the read gave, and the lookup at the end cannot miss.
        for (int k : page)
            m_read.insert(k, RecipientLookup::Match{k, {}, {}, {}, {}, {}});
        for (const RecipientLookup::Match& m : std::as_const(found))
            m_read.insert(m.fid, m);
        return *m_read.constFind(fid);
    }

    QList<int> m_fids;
    // Mutable because data() is const and still fills it. The key is the FID, not the row.
    mutable QHash<int, RecipientLookup::Match> m_read;
};
} // namespace

// The model starts without a parent because the list that will own it does not exist yet.
RecipientChooser::RecipientChooser(const QList<int>& fids, QWidget* parent)
    : RecipientChooser(new MatchRows(fids, nullptr), parent)
{
}

RecipientChooser::RecipientChooser(const QList<RecipientLookup::Match>& matches, QWidget* parent)
    : RecipientChooser(new MatchRows(matches, nullptr), parent)
{
}

RecipientChooser::RecipientChooser(QAbstractItemModel* rows, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("RecipientChooser"));
    setWindowTitle(QStringLiteral("选择收信人"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("找到多位相符的收信人，请选择一位：")));
    m_list = new QTreeView(this);
    m_list->setObjectName(QStringLiteral("LstMatches"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    // setModel() does not take ownership; as a child of the list the model is deleted with it.
    rows->setParent(m_list);
    m_list->setModel(rows);
    // Widths from the first rows: measuring hundreds of rows of Chinese text
    // would cost more than the search, and would read every row.
    m_list->header()->setResizeContentsPrecision(50);
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_list->header()->setStretchLastSection(false);
    // The first row is current from the start, so confirming at once picks it. Without rows the
    // index is invalid and chosen() gives -1.
    m_list->setCurrentIndex(m_list->model()->index(0, 0));
    layout->addWidget(m_list);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("确  定"), QDialogButtonBox::AcceptRole)
        ->setObjectName(QStringLiteral("CmdOk"));
    buttons->addButton(QStringLiteral("取  消"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("CmdCancel"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QTreeView::activated, this, &QDialog::accept);
    // Wide enough for every column without scrolling sideways.
    m_list->setMinimumWidth(qMin(900, m_list->header()->length() + 30));
}

int RecipientChooser::chosen() const
{
    // The current row remains after a cancel as well, so choose() looks at the result of exec()
    // before it asks for the row.
    const QModelIndex current = m_list->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void RecipientChooser::showAll(const QList<int>& all)
{
    // MatchRows has no Q_OBJECT, so dynamic_cast is used here rather than qobject_cast.
    if (auto* rows = dynamic_cast<MatchRows*>(m_list->model()))
        rows->append(all);
}

int RecipientChooser::chosenFid() const
{
    const auto* rows = dynamic_cast<const MatchRows*>(m_list->model());
    return rows ? rows->fidAt(chosen()) : -1;
}

int RecipientChooser::choose(const QList<int>& fids, QWidget* parent)
{
    RecipientChooser chooser(fids, parent);
    return chooser.exec() == QDialog::Accepted ? chooser.chosen() : -1;
}

int RecipientChooser::choose(const QList<RecipientLookup::Match>& matches, QWidget* parent)
{
    RecipientChooser chooser(matches, parent);
    return chooser.exec() == QDialog::Accepted ? chooser.chosen() : -1;
}
