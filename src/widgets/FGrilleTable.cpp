/*
 * Fills a QTableWidget from a TGrid and keeps its columns fitted to the space there is.
 * PrepareTable sets the look and behaviour, and RemplitTable rebuilds the items at each call. A
 * TLargeursColonnes object, child of the table, remembers for each column the width wanted and the
 * width needed, and shares out the room again whenever the viewport is resized. It has to measure
 * after the items are in place, because the needs come from them.
 */
#include "widgets/FGrilleTable.h"

#include <QEvent>
#include <QHeaderView>
#include <QTableWidget>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The widths of a table's columns: the grid's where the table has room, else shrunk towards what
// their texts and headings need, the room left shared out in proportion; again at each resize.
class TLargeursColonnes : public QObject
{
public:
    explicit TLargeursColonnes(QTableWidget& table)
        : QObject(&table)
        , table_(table)
    {
        // The viewport is watched rather than the table, since its width is the room the columns
        // really have, without frame or vertical scrollbar.
        table.viewport()->installEventFilter(this);
    }

    void Mesure(const TGrid& grille)
    {
        voulues_.clear();
        besoins_.clear();
        for (int col = 0; col < grille.ColCount(); ++col) {
            // Qt sizes the column to its content and the result is read back as the need. This
            // width is provisional: Applique sets the final one.
            table_.resizeColumnToContents(col);
            besoins_.push_back(table_.columnWidth(col));
            // A wanted width is never below the need, so the differences in Applique are never
            // negative.
            voulues_.push_back(std::max(grille.ColWidth(col), besoins_.back()));
        }
        Applique();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            Applique();
        // The event is only observed; returning true would keep the resize from the viewport.
        return false;
    }

private:
    void Applique()
    {
        int voulu = 0;
        int besoin = 0;
        for (std::size_t col = 0; col < voulues_.size(); ++col) {
            voulu += voulues_[col];
            besoin += besoins_[col];
        }
        const int place = table_.viewport()->width();
        for (std::size_t col = 0; col < voulues_.size(); ++col) {
            int largeur = voulues_[col];
            // Wanted 100 and 60, needed 40 and 60, room 130: 30 pixels are left beyond the needs.
            // The first column gets 40 + 60 * 30 / 60 = 70, the second stays at 60. With less room
            // than the needs, reste is 0 and each column keeps its need, so the table is then
            // wider than its viewport.
            if (voulu > place) {
                const int reste = std::max(0, place - besoin);
                largeur = besoins_[col] +
                          (voulues_[col] - besoins_[col]) * reste / std::max(1, voulu - besoin);
            }
            table_.setColumnWidth(static_cast<int>(col), largeur);
        }
    }

    QTableWidget& table_;
    std::vector<int> voulues_;
    std::vector<int> besoins_;
};

} // namespace

QColor CouleurTable(int valeur)
{
    // Red sits in the lowest byte: 0x00C0FF gives red 255, green 192, blue 0.
    return QColor(valeur & 0xFF, (valeur >> 8) & 0xFF, (valeur >> 16) & 0xFF);
}

void PrepareTable(QTableWidget& table, const TCouleursTable& couleurs)
{
    table.setSelectionBehavior(QAbstractItemView::SelectRows);
    table.setSelectionMode(QAbstractItemView::SingleSelection);
    table.setEditTriggers(QAbstractItemView::NoEditTriggers);
    table.setDragEnabled(false);
    table.verticalHeader()->hide();
    table.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table.verticalHeader()->setDefaultSectionSize(20);
    table.setWordWrap(true);
    table.horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    table.horizontalHeader()->setStyleSheet(
        u"QHeaderView::section { background: %1; color: black; font-weight: bold;"
        " border: 1px solid #808080; padding: 2px; }"_s.arg(CouleurTable(couleurs.entete).name()));
    QPalette palette = table.palette();
    palette.setColor(QPalette::Base, CouleurTable(couleurs.donnees));
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Highlight, CouleurTable(couleurs.selection));
    palette.setColor(QPalette::HighlightedText, Qt::black);
    table.setPalette(palette);
}

void RemplitTable(QTableWidget& table, const TGrid& grille, const TCouleursTable& couleurs)
{
    // Clearing also deletes the old items and headings, which the table owns, as it will own the
    // new ones.
    table.clear();
    table.setColumnCount(grille.ColCount());
    // Grid row 0 goes to the headings, so the grid must have that row: 4 grid rows make 3 table
    // rows, and grid row r lands in table row r - 1.
    table.setRowCount(grille.RowCount() - 1);
    QFont gras = table.font();
    gras.setBold(true);
    for (int col = 0; col < grille.ColCount(); ++col) {
        table.setHorizontalHeaderItem(col, new QTableWidgetItem(grille.Cell(col, 0)));
        table.setColumnWidth(col, grille.ColWidth(col));
    }
    for (int row = 1; row < grille.RowCount(); ++row)
        for (int col = 0; col < grille.ColCount(); ++col) {
            const bool nom = col == 1;
            auto* item =
                new QTableWidgetItem(nom ? u' ' + grille.Cell(col, row) : grille.Cell(col, row));
            item->setTextAlignment(nom ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            if (col < grille.FixedCols()) {
                item->setBackground(CouleurTable(couleurs.entete));
                item->setFont(gras);
            }
            table.setItem(row - 1, col, item);
        }
    // A text wider than its column (several frequencies, a long club) widens it on screen; a
    // table wider than its window gives back the room its texts do not use.
    TLargeursColonnes* largeurs = nullptr;
    // A refill finds the object of the previous fill, so that the viewport keeps a single filter.
    // The class has no Q_OBJECT, hence dynamic_cast and not qobject_cast.
    for (QObject* enfant : table.children())
        if (auto* trouve = dynamic_cast<TLargeursColonnes*>(enfant))
            largeurs = trouve;
    if (largeurs == nullptr)
        largeurs = new TLargeursColonnes(table); // owned by the table
    largeurs->Mesure(grille);
}

int LigneSous(const QTableWidget& table, const QPoint& point)
{
    return table.rowAt(point.y());
}
