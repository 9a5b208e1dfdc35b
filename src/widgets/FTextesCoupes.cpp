/*
 * Lists the texts a window shows cut, by comparing the room each widget gives its text with the
 * room the text needs. Parcourt goes down the tree of visible widgets and hands each one to
 * TReleve, which picks the measure for its type and appends a path and the text to the result.
 * Needs come from the widget's own style, fonts and size hints, so the window has to be shown and
 * laid out first. Nothing in the widgets is changed. Scroll areas are also checked for scrollbars
 * that were not meant to appear.
 */
#include "widgets/FTextesCoupes.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A pixel of rounding is no cut.
constexpr int Tolerance = 1;

// The part of the widget its ancestors let be seen, in the window's coordinates.
QRect PartVisible(const QWidget& widget)
{
    // A window has no ancestor that clips it, so its own rectangle is the answer.
    if (widget.isWindow())
        return widget.rect();
    const QWidget& fenetre = *widget.window();
    QRect part(widget.mapTo(&fenetre, QPoint()), widget.size());
    // Each ancestor cuts the rectangle further, and the window itself comes last. A label 50 wide
    // at x = 90 in a window 100 wide keeps a visible width of 10; one pushed right out of its
    // parent gives an empty rectangle.
    for (const QWidget* parent = widget.parentWidget(); parent != nullptr && parent != &fenetre;
         parent = parent->parentWidget())
        part &= QRect(parent->mapTo(&fenetre, QPoint()), parent->size());
    return part & fenetre.rect();
}

// Holds the measures, one method for each kind of widget. The results go to the caller's vector
// through a reference, so that vector must outlive the object.
class TReleve
{
public:
    explicit TReleve(std::vector<TTexteCoupe>& coupes)
        : coupes_(coupes)
    {
    }

    void Widget(const QWidget& widget)
    {
        // The order matters here: QHeaderView is itself a QAbstractItemView, and tested later it
        // would be measured as a view of cells instead of headings. A widget takes the first
        // branch that matches, or none.
        if (const auto* entete = qobject_cast<const QHeaderView*>(&widget))
            Entete(*entete);
        else if (const auto* vue = qobject_cast<const QAbstractItemView*>(&widget))
            Vue(*vue);
        else if (const auto* label = qobject_cast<const QLabel*>(&widget))
            Label(*label);
        else if (const auto* bouton = qobject_cast<const QPushButton*>(&widget))
            Bouton(*bouton, QStyle::SE_PushButtonContents);
        else if (const auto* coche = qobject_cast<const QCheckBox*>(&widget))
            Bouton(*coche, QStyle::SE_CheckBoxContents);
        else if (const auto* radio = qobject_cast<const QRadioButton*>(&widget))
            Bouton(*radio, QStyle::SE_RadioButtonContents);
        else if (const auto* outil = qobject_cast<const QToolButton*>(&widget))
            Outil(*outil);
        else if (const auto* groupe = qobject_cast<const QGroupBox*>(&widget))
            Groupe(*groupe);
        else if (const auto* onglets = qobject_cast<const QTabBar*>(&widget))
            Onglets(*onglets);
        else if (const auto* liste = qobject_cast<const QComboBox*>(&widget))
            Liste(*liste);
        else if (const auto* barre = qobject_cast<const QToolBar*>(&widget))
            Barre(*barre);
        // A separate test and not another branch, because item views are scroll areas too and need
        // both checks.
        if (const auto* zone = qobject_cast<const QAbstractScrollArea*>(&widget))
            Defilement(*zone);
    }

private:
    void Coupe(const QWidget& widget, const QString& texte, const QString& ou = {})
    {
        // The path runs from the window down to the widget and skips unnamed ancestors; an unnamed
        // widget itself is given by its class name. A label without a name in a panel "options" of
        // a window "main" gives "main/options/QLabel", and ou follows after a space, as in
        // "main/grid row 3 column 2".
        QStringList noms;
        for (const QWidget* w = &widget; w != nullptr; w = w->parentWidget()) {
            if (!w->objectName().isEmpty())
                noms.prepend(w->objectName());
            if (w->isWindow())
                break;
        }
        if (widget.objectName().isEmpty())
            noms.append(QString::fromLatin1(widget.metaObject()->className()));
        QString chemin = noms.join(u'/');
        if (!ou.isEmpty())
            chemin += u' ' + ou;
        coupes_.push_back({chemin, texte});
    }

    static int LargeurVisible(const QWidget& widget) { return PartVisible(widget).width(); }

    void Label(const QLabel& label)
    {
        // An empty label or one showing a pixmap has no text to measure.
        if (label.text().isEmpty() || !label.pixmap().isNull())
            return;
        // A wrapped text adapts to the width and can only run out of height. On one line, the
        // width is held against the part the ancestors leave visible and the height against the
        // label itself. With the tolerance, a need of 80 passes in 79 and is reported in 78.
        const bool coupe = label.wordWrap()
                               ? label.heightForWidth(label.width()) > label.height() + Tolerance
                               : label.sizeHint().width() > LargeurVisible(label) + Tolerance ||
                                     label.sizeHint().height() > label.height() + Tolerance;
        if (coupe)
            Coupe(label, label.text());
    }

    void Bouton(const QAbstractButton& bouton, QStyle::SubElement contenu)
    {
        if (bouton.text().isEmpty())
            return;
        // The style is asked for the contents rectangle with an option filled by hand, since the
        // one the button builds for its own painting is not accessible from here.
        QStyleOptionButton option;
        option.initFrom(&bouton);
        option.text = bouton.text();
        option.icon = bouton.icon();
        option.iconSize = bouton.iconSize();
        const QRect place = bouton.style()->subElementRect(contenu, &option, &bouton);
        // TextShowMnemonic leaves the ampersand of a shortcut out of the width, as it is not
        // drawn.
        int besoin = bouton.fontMetrics().size(Qt::TextShowMnemonic, bouton.text()).width();
        if (!bouton.icon().isNull())
            besoin += bouton.iconSize().width() + 4;
        // What the ancestors hide is taken off the contents: with contents of 80 in a button of
        // 100 of which 70 show, 80 - 30 = 50 are left for the text.
        const int visible = place.width() - (bouton.width() - LargeurVisible(bouton));
        if (besoin > visible + Tolerance)
            Coupe(bouton, bouton.text());
    }

    void Outil(const QToolButton& outil)
    {
        // A button showing its icon only may carry a text that is never drawn, so it is left out.
        if (outil.text().isEmpty() || outil.toolButtonStyle() == Qt::ToolButtonIconOnly)
            return;
        if (outil.sizeHint().width() > LargeurVisible(outil) + Tolerance)
            Coupe(outil, outil.text());
    }

    void Groupe(const QGroupBox& groupe)
    {
        if (groupe.title().isEmpty())
            return;
        QStyleOptionGroupBox option;
        option.initFrom(&groupe);
        option.text = groupe.title();
        option.lineWidth = 1;
        option.textAlignment = groupe.alignment();
        // The style places the title according to the subcontrols declared, so a checkable group
        // has to include its check box: it moves the title to the right.
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        if (groupe.isCheckable())
            option.subControls |= QStyle::SC_GroupBoxCheckBox;
        const QRect titre = groupe.style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                           QStyle::SC_GroupBoxLabel, &groupe);
        const int besoin = groupe.fontMetrics().size(Qt::TextShowMnemonic, groupe.title()).width();
        // Two ways to be cut: the title ends beyond the visible part of the group, or the style
        // has given it less width than its text needs. In a visible width of 100, a right edge at
        // 100 still passes and 101 does not.
        if (titre.right() >= LargeurVisible(groupe) + Tolerance ||
            titre.width() + Tolerance < besoin)
            Coupe(groupe, groupe.title());
    }

    void Onglets(const QTabBar& barre)
    {
        const int marge = barre.style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, &barre);
        for (int i = 0; i < barre.count(); ++i) {
            // A hidden tab keeps its index, so the number reported is its position among all the
            // tabs, hidden ones included.
            if (!barre.isTabVisible(i) || barre.tabText(i).isEmpty())
                continue;
            const QRect place = barre.tabRect(i);
            int besoin =
                barre.fontMetrics().size(Qt::TextShowMnemonic, barre.tabText(i)).width() + marge;
            if (!barre.tabIcon(i).isNull())
                besoin += barre.iconSize().width() + 4;
            // A tab scrolled partly or wholly out of the bar counts as cut even when it is wide
            // enough for its text.
            if (!barre.rect().contains(place) || place.width() + Tolerance < besoin)
                Coupe(barre, barre.tabText(i), u"tab %1"_s.arg(i + 1));
        }
    }

    void Liste(const QComboBox& liste)
    {
        // Only the current choice of a list without text entry is measured; the other entries are
        // not looked at.
        if (liste.isEditable() || liste.currentText().isEmpty())
            return;
        QStyleOptionComboBox option;
        option.initFrom(&liste);
        option.currentText = liste.currentText();
        option.currentIcon = liste.itemIcon(liste.currentIndex());
        option.iconSize = liste.iconSize();
        option.frame = liste.hasFrame();
        // The edit field is what remains for the text once the style has taken off the frame and
        // the arrow.
        const QRect champ = liste.style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                          QStyle::SC_ComboBoxEditField, &liste);
        int besoin = liste.fontMetrics().horizontalAdvance(liste.currentText()) + 2;
        if (!option.currentIcon.isNull())
            besoin += liste.iconSize().width() + 4;
        if (besoin > champ.width() + Tolerance)
            Coupe(liste, liste.currentText());
    }

    // Actions the toolbar could not show sit behind its chevron.
    void Barre(const QToolBar& barre)
    {
        const auto* chevron = barre.findChild<QToolButton*>(u"qt_toolbar_ext_button"_s);
        if (chevron == nullptr || !chevron->isVisible())
            return;
        for (QAction* action : barre.actions()) {
            const QWidget* bouton = barre.widgetForAction(action);
            // The action wants to be seen but its widget is not shown, which tells an action
            // pushed out by lack of room from one hidden on purpose.
            if (action->isVisible() && !action->isSeparator() && bouton != nullptr &&
                !bouton->isVisible())
                Coupe(barre, action->text(), u"behind the chevron"_s);
        }
    }

    void Entete(const QHeaderView& entete)
    {
        const QAbstractItemModel* modele = entete.model();
        if (modele == nullptr)
            return;
        const bool horizontal = entete.orientation() == Qt::Horizontal;
        const int marge = entete.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &entete);
        const int longueur = horizontal ? entete.viewport()->width() : entete.viewport()->height();
        for (int section = 0; section < entete.count(); ++section) {
            const int taille = entete.sectionSize(section);
            const int position = entete.sectionViewportPosition(section);
            // Hidden sections and those scrolled wholly out of the viewport are passed over: in a
            // viewport of 300, one at 300, or one at -40 with a size of 40. A section partly in
            // view is measured on its full size, as scrolling is not a cut.
            if (entete.isSectionHidden(section) || taille <= 0 || position + taille <= 0 ||
                position >= longueur)
                continue;
            const QString texte =
                modele->headerData(section, entete.orientation(), Qt::DisplayRole).toString();
            if (texte.isEmpty())
                continue;
            // The model may give a heading its own font; otherwise the header's font is used.
            const QVariant police = modele->headerData(section, entete.orientation(), Qt::FontRole);
            const QFontMetrics mesure(police.isValid() ? police.value<QFont>() : entete.font());
            QSize besoin = mesure.size(0, texte) + QSize(2 * marge, 0);
            // The sort arrow takes its room from the text of the sorted section alone.
            if (entete.isSortIndicatorShown() && entete.sortIndicatorSection() == section)
                besoin.rwidth() +=
                    entete.style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, &entete) +
                    marge;
            // The header's own measure knows the style sheet's font and padding.
            if (horizontal)
                besoin.rwidth() = std::max(besoin.width(), entete.sectionSizeHint(section));
            const QSize place =
                horizontal ? QSize(taille, entete.height()) : QSize(entete.width(), taille);
            if (besoin.width() > place.width() + Tolerance ||
                besoin.height() > place.height() + Tolerance)
                Coupe(entete, texte, u"section %1"_s.arg(section + 1));
        }
    }

    void Vue(const QAbstractItemView& vue) { Cellules(vue, QModelIndex()); }

    void Cellules(const QAbstractItemView& vue, const QModelIndex& parent)
    {
        const QAbstractItemModel* modele = vue.model();
        if (modele == nullptr)
            return;
        // Hidden rows and columns are asked of the concrete view, since QAbstractItemView has no
        // common call for them. For other views the three pointers are null and nothing is
        // skipped.
        const auto* table = qobject_cast<const QTableView*>(&vue);
        const auto* arbre = qobject_cast<const QTreeView*>(&vue);
        const auto* liste = qobject_cast<const QListView*>(&vue);
        const QRect visible = vue.viewport()->rect();
        for (int ligne = 0; ligne < modele->rowCount(parent); ++ligne) {
            if ((table != nullptr && table->isRowHidden(ligne)) ||
                (arbre != nullptr && arbre->isRowHidden(ligne, parent)) ||
                (liste != nullptr && liste->isRowHidden(ligne)))
                continue;
            for (int colonne = 0; colonne < modele->columnCount(parent); ++colonne) {
                if ((table != nullptr && table->isColumnHidden(colonne)) ||
                    (arbre != nullptr && arbre->isColumnHidden(colonne)))
                    continue;
                Cellule(vue, modele->index(ligne, colonne, parent), visible);
            }
            const QModelIndex enfant = modele->index(ligne, 0, parent);
            // Only a tree shows child rows, and only under an expanded row. They hang from column
            // 0, and the recursion handles each level with its own parent.
            if (arbre != nullptr && arbre->isExpanded(enfant))
                Cellules(vue, enfant);
        }
    }

    void Cellule(const QAbstractItemView& vue, const QModelIndex& index, const QRect& visible)
    {
        const QString texte = index.data(Qt::DisplayRole).toString();
        const QRect place = vue.visualRect(index);
        // A cell outside the viewport is not reported; one partly inside is measured on its whole
        // rectangle, so being scrolled halfway out does not count as cut.
        if (texte.isEmpty() || !place.isValid() || !visible.intersects(place))
            return;
        // Rebuilds by hand what the view would pass to its delegate, so that the size hint matches
        // what is drawn. The rectangle matters as well: a wrapped text is measured at its width,
        // and TGridDelegate sizes the photo from it.
        QStyleOptionViewItem option;
        option.initFrom(vue.viewport());
        option.widget = &vue;
        option.font = vue.font();
        option.fontMetrics = vue.fontMetrics();
        option.rect = place;
        option.textElideMode = vue.textElideMode();
        option.decorationSize =
            vue.iconSize().isValid()
                ? vue.iconSize()
                : QSize(vue.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &vue),
                        vue.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &vue));
        const auto* table = qobject_cast<const QTableView*>(&vue);
        const auto* liste = qobject_cast<const QListView*>(&vue);
        // With wrapping on, a long text asks for more height instead of more width; without this
        // flag it would be reported although it fits on several lines.
        if ((table != nullptr && table->wordWrap()) || (liste != nullptr && liste->wordWrap()))
            option.features |= QStyleOptionViewItem::WrapText;
        // The cell's own delegate answers, so a bold font or a photo added in initStyleOption
        // counts towards the need.
        const QSize besoin = vue.itemDelegateForIndex(index)->sizeHint(option, index);
        if (besoin.width() > place.width() + Tolerance ||
            besoin.height() > place.height() + Tolerance)
            Coupe(vue, texte, u"row %1 column %2"_s.arg(index.row() + 1).arg(index.column() + 1));
    }

    void Defilement(const QAbstractScrollArea& zone)
    {
        // An area meant to scroll carries the DefilementVoulu property and is exempt from both
        // checks.
        if (zone.property(DefilementVoulu).toBool())
            return;
        const QScrollBar& large = *zone.horizontalScrollBar();
        // A visible bar with an empty range, as under an always-on policy, hides nothing and is
        // not reported.
        if (large.isVisible() && large.maximum() > large.minimum())
            Coupe(zone, u"(horizontal scrollbar)"_s);
        // A list that scrolls for its last row alone was meant to show them all.
        const auto* vue = qobject_cast<const QAbstractItemView*>(&zone);
        const QScrollBar& haut = *zone.verticalScrollBar();
        // The vertical check concerns item views alone; other areas may scroll downwards.
        if (vue == nullptr || !haut.isVisible() || haut.maximum() <= haut.minimum())
            return;
        // The range counts rows when scrolling by item and pixels otherwise, so the limit is 1 or
        // the height of the first row. By pixel with rows of 20, a range of 15 is reported and one
        // of 45 is taken as a list that really scrolls.
        const int rangee = vue->verticalScrollMode() == QAbstractItemView::ScrollPerItem
                               ? 1
                               : vue->sizeHintForRow(0);
        if (haut.maximum() - haut.minimum() <= rangee)
            Coupe(zone, u"(vertical scrollbar for one row)"_s);
    }

    std::vector<TTexteCoupe>& coupes_;
};

void Parcourt(const QWidget& widget, TReleve& releve)
{
    // Children are clipped by their parent, so when nothing of a widget shows, its whole branch
    // can be skipped.
    if (PartVisible(widget).isEmpty())
        return;
    releve.Widget(widget);
    // Going through direct children keeps the walk in tree order, a parent's report before those
    // of its children. Hidden widgets and separate windows, such as an open dialog, are left out
    // with all they contain. The headers of a table are reached here as children.
    for (const QWidget* enfant : widget.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (enfant->isVisible() && !enfant->isWindow())
            Parcourt(*enfant, releve);
}

} // namespace

std::vector<TTexteCoupe> TextesCoupes(const QWidget& fenetre)
{
    std::vector<TTexteCoupe> coupes;
    TReleve releve(coupes);
    // A window that is not shown gives an empty list, which therefore does not mean that its texts
    // fit.
    if (fenetre.isVisible())
        Parcourt(fenetre, releve);
    return coupes;
}
