#include "document/UHistorique.h"

#include <ranges>

TCommandeCourse::TCommandeCourse(const QString& nom, std::vector<std::unique_ptr<TEtape>> etapes)
    : QUndoCommand(nom)
    , etapes_(std::move(etapes))
{
}

void TCommandeCourse::undo()
{
    for (const auto& etape : etapes_ | std::views::reverse)
        etape->Defait();
}

void TCommandeCourse::redo()
{
    if (std::exchange(faite_, false))
        return;
    for (const auto& etape : etapes_)
        etape->Refait();
}
