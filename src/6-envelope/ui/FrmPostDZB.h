#pragma once

#include <QDialog>
#include <QLineF>
#include <QList>

// "各类信封规格对照": which envelope type of the current standard replaces
// each size of the older one. Reads no data.
class FrmPostDZB : public QDialog
{
    Q_OBJECT
public:
    explicit FrmPostDZB(QWidget* parent = nullptr);

    // The frame: an outer rectangle and six rules, in twips.
    static QList<QLineF> frameLinesTwips();
};
