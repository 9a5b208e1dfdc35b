/*
 * Replays a command's recorded steps: undo walks them backwards, because a list index is only
 * right once the later steps are taken back.
 */
#include "document/UHistorique.h"

#include <utility>

TCommandeCourse::TCommandeCourse(const QString& nom, std::vector<std::unique_ptr<TEtape>> etapes)
    : QUndoCommand(nom)
    , etapes_(std::move(etapes))
{
}

void TCommandeCourse::undo()
{
    for (auto etape = etapes_.rbegin(); etape != etapes_.rend(); ++etape)
        (*etape)->Defait();
}

void TCommandeCourse::redo()
{
    if (std::exchange(faite_, false))
        return;
    for (const auto& etape : etapes_)
        etape->Refait();
}
