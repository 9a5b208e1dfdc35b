/*
 * Checks the search for cut-off texts by showing real widgets with too much or too little room. A
 * table holds one builder per kind of widget; the first test runs each builder twice, at full and
 * at half width, in a new window that is laid out and exposed before TextesCoupes inspects it. The
 * second test covers widgets that must be left alone although their text does not fit.
 */
#include "widgets/FTextesCoupes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

const QString Long = u"Temps minimum entre deux passages"_s;

// The width that shows Long whole in any of the widgets below.
int Pleine()
{
    // The extra 60 pixels leave room for frames, padding and check marks. Measuring a font needs
    // the running application, so this must be called from a test and not while globals are
    // initialised.
    return QFontMetrics(QFont()).horizontalAdvance(Long) + 60;
}

struct TCas
{
    const char* nom;
    // Puts one widget showing Long into the window, given the width it may take.
    std::function<void(QWidget& fenetre, int largeur)> place;
};

// Some builders pass a little more than the width they are given. Half width must still be too
// narrow: for a text of 200 pixels Pleine gives 260 and half is 130, so even the tab bar's extra
// 40 makes just 170.
void Fixe(QWidget& widget, int largeur)
{
    widget.setFixedWidth(largeur);
}

const TCas Cas[] = {
    {"label", [](QWidget& f, int l) { Fixe(*new QLabel(Long, &f), l); }},
    {"wrapped label",
     [](QWidget& f, int l) {
         auto* label = new QLabel(Long + u' ' + Long + u' ' + Long, &f);
         label->setWordWrap(true);
         // The height is what the text needs at full width. At half width it wraps onto more lines
         // than this height can hold, so it is cut at the bottom.
         label->setFixedSize(l, label->heightForWidth(Pleine()));
     }},
    {"push button", [](QWidget& f, int l) { Fixe(*new QPushButton(Long, &f), l); }},
    {"check box", [](QWidget& f, int l) { Fixe(*new QCheckBox(Long, &f), l); }},
    {"radio button", [](QWidget& f, int l) { Fixe(*new QRadioButton(Long, &f), l); }},
    {"group title",
     [](QWidget& f, int l) {
         auto* groupe = new QGroupBox(Long, &f);
         new QVBoxLayout(groupe);
         groupe->setFixedSize(l, 60);
     }},
    {"tab",
     [](QWidget& f, int l) {
         auto* barre = new QTabBar(&f);
         // With scroll buttons the bar could scroll its tabs instead of squeezing them.
         barre->setUsesScrollButtons(false);
         barre->addTab(Long);
         barre->addTab(u"2"_s);
         Fixe(*barre, l + 40);
     }},
    {"combo box",
     [](QWidget& f, int l) {
         auto* liste = new QComboBox(&f);
         liste->addItem(Long);
         Fixe(*liste, l + 30);
     }},
    {"header section",
     [](QWidget& f, int l) {
         auto* table = new QTableWidget(1, 1, &f);
         table->setHorizontalHeaderLabels({Long});
         table->verticalHeader()->hide();
         // The column, not the table, is what gets narrow; the table stays 30 pixels wider.
         table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
         table->setColumnWidth(0, l + 10);
         table->setFixedSize(l + 40, 120);
     }},
    {"table cell",
     [](QWidget& f, int l) {
         auto* table = new QTableWidget(1, 1, &f);
         table->setItem(0, 0, new QTableWidgetItem(Long));
         // Keeps the text on one line, so that a narrow column cuts it sideways.
         table->setWordWrap(false);
         table->horizontalHeader()->hide();
         table->verticalHeader()->hide();
         table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
         table->setColumnWidth(0, l + 10);
         table->setFixedSize(l + 40, 120);
     }},
    {"list with a scrollbar",
     [](QWidget& f, int l) {
         auto* liste = new QListWidget(&f);
         liste->addItem(Long);
         liste->setFixedSize(l + 30, 100);
     }},
    {"toolbar",
     [](QWidget& f, int l) {
         auto* barre = new QToolBar(&f);
         barre->setToolButtonStyle(Qt::ToolButtonTextOnly);
         // One button per word: a bar that is too short moves the buttons that do not fit into its
         // extension menu.
         for (const QString& mot : Long.split(u' '))
             barre->addAction(mot);
         Fixe(*barre, l + 20);
     }},
};

// Each kind of widget shows the long text whole when given its width, and is reported, with
// that text, when given half of it.
TEST(TextesCoupes, EachKindOfWidgetIsReportedWhenItsTextDoesNotFit)
{
    const int largeur = Pleine();
    for (const TCas& cas : Cas) {
        for (const bool etroit : {false, true}) {
            QWidget fenetre;
            cas.place(fenetre, etroit ? largeur / 2 : largeur);
            auto* rangee = new QHBoxLayout(&fenetre);
            // Direct children alone are laid out; moving inner parts such as a viewport or a
            // header would take the widget apart.
            for (QWidget* widget : fenetre.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                rangee->addWidget(widget, 0, Qt::AlignLeft);
            fenetre.resize(2 * largeur, 200);
            fenetre.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre));
            // Gives layouts and delayed updates time to settle before the texts are measured.
            QTest::qWait(20);
            const std::vector<TTexteCoupe> coupes = TextesCoupes(fenetre);
            if (!etroit) {
                // The message reads the first entry, which is valid because it is evaluated just
                // when the list is not empty.
                EXPECT_TRUE(coupes.empty())
                    << cas.nom << " reported with room: " << coupes.front().widget.toStdString()
                    << " " << coupes.front().texte.toStdString();
                continue;
            }
            EXPECT_FALSE(coupes.empty()) << cas.nom << " not reported when cut";
        }
    }
}

// A hidden page's texts are not judged, and a view that scrolls sideways by design is left out.
TEST(TextesCoupes, HiddenWidgetsAndIntendedScrollingAreNotReported)
{
    QWidget fenetre;
    auto* cache = new QLabel(Long, &fenetre);
    cache->setFixedWidth(20);
    // An explicit hide lasts when the window is shown. At 20 pixels wide the label would be
    // reported if it were visible.
    cache->hide();
    auto* liste = new QListWidget(&fenetre);
    liste->addItem(Long + Long);
    liste->setFixedSize(100, 100);
    // The property marks sideways scrolling as intended; without it this list, with twice the long
    // text in 100 pixels, would be a case like the list in the table.
    liste->setProperty(DefilementVoulu, true);
    liste->setTextElideMode(Qt::ElideNone);
    fenetre.resize(400, 200);
    fenetre.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre));
    for (const TTexteCoupe& coupe : TextesCoupes(fenetre))
        ADD_FAILURE() << coupe.widget.toStdString() << " " << coupe.texte.toStdString();
}

} // namespace
