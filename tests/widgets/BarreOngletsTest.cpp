#include "widgets/FBarreOnglets.h"

#include <QFont>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The bar that keeps its tabs' measures lays them out exactly as a plain tab bar, through every
// change that moves or resizes a tab.
TEST(BarreOnglets, LaysTabsOutAsAPlainTabBar)
{
    TBarreOnglets barre;
    QTabBar reference;
    const auto pareilles = [&](const char* etape) {
        ASSERT_EQ(barre.count(), reference.count()) << etape;
        for (int i = 0; i < barre.count(); ++i)
            EXPECT_EQ(barre.tabRect(i), reference.tabRect(i)) << etape << ", tab " << i;
    };
    for (QTabBar* bar : {static_cast<QTabBar*>(&barre), &reference}) {
        bar->setExpanding(false);
        for (const QString& texte : {u"Général"_s, u"Série 1"_s, u"Série 2"_s})
            bar->addTab(texte);
    }
    pareilles("filled");

    for (QTabBar* bar : {static_cast<QTabBar*>(&barre), &reference}) {
        bar->setTabText(1, u"Qualification N°1 du samedi"_s);
        bar->addTab(u"Finale A"_s);
        bar->setCurrentIndex(2);
    }
    pareilles("renamed, added, current moved");

    for (QTabBar* bar : {static_cast<QTabBar*>(&barre), &reference}) {
        QFont grande = bar->font();
        grande.setPointSize(grande.pointSize() * 2);
        bar->setFont(grande);
        bar->removeTab(bar->count() - 1);
    }
    pareilles("larger type, last tab removed");
}

} // namespace
