/*
 * Links the slots of a round to pilots and their transponder ids. SlotPilots builds a list whose
 * index is the slot, null entries included, and the two other functions search that list.
 */
#include "devices/UHeatSlots.h"

#include "model/UManche.h"
#include "model/UPilote.h"

std::vector<TPilote*> SlotPilots(const TManche& manche, const TLstPilotes& pilotes)
{
    std::vector<TPilote*> lanes;
    const int slotCount = static_cast<int>(manche.Pilotes.size());
    lanes.reserve(static_cast<std::size_t>(slotCount));
    for (int slot = 0; slot < slotCount; ++slot)
        lanes.push_back(pilotes.FindById(manche.PiloteId(slot)));
    return lanes;
}

// Ids are compared as decimal text, so an entry "07" does not match id 7.
int SlotOfLapZId(const std::vector<TPilote*>& lanes, int id)
{
    const QString text = QString::number(id);
    for (std::size_t slot = 0; slot < lanes.size(); ++slot)
        if (lanes[slot] != nullptr && lanes[slot]->LapZIds.contains(text))
            return static_cast<int>(slot);
    return -1;
}

std::vector<int> FirstLapZIds(const std::vector<TPilote*>& lanes)
{
    std::vector<int> ids;
    for (const TPilote* pilote : lanes) {
        if (pilote == nullptr)
            continue;
        for (const QString& texte : pilote->LapZIds) {
            bool ok = false;
            const int id = texte.toInt(&ok);
            // Unusable entries are passed over: "abc", "300", "12" yields 12.
            if (ok && id >= 1 && id <= 255) {
                ids.push_back(id);
                break;
            }
        }
    }
    return ids;
}
