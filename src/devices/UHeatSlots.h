#pragma once

#include <vector>

class TLstPilotes;
class TManche;
class TPilote;

// The lanes of a round are its lanes, in the order of its pilot list.

// The pilot of each slot, found by Id in the category's pilots; null for an Id no pilot has.
std::vector<TPilote*> SlotPilots(const TManche& manche, const TLstPilotes& pilotes);

// The first slot whose pilot carries the transponder id among its LapZ ids; -1 when none does.
int SlotOfLapZId(const std::vector<TPilote*>& lanes, int id);

// The first valid LapZ transponder of each slot's pilot, slot by slot; a pilot without one is
// left out.
std::vector<int> FirstLapZIds(const std::vector<TPilote*>& lanes);
