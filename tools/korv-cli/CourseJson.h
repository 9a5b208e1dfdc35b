#pragma once

#include "model/UCourse.h"

#include <QJsonObject>

#include <memory>

// The JSON form of a race file and of a pilot bank (the README shows it). Times appear as their
// raw value in days, which build reads, and in seconds to the millisecond, for people.

inline constexpr char16_t FormatCourse[] = u"korv-course";
inline constexpr char16_t FormatBank[] = u"korv-bank-pilotes";

QJsonObject CourseToJson(const TCourse& course);
QJsonObject BankToJson(const TLstPilotes& pilotes);

// Both raise ECli naming the place in the document that is wrong.
std::unique_ptr<TCourse> CourseFromJson(const QJsonObject& json);
void BankFromJson(const QJsonObject& json, TLstPilotes& pilotes);
