/*
 * Writes and reads the base section of a stored object as tagged fields closed by an end mark.
 */
#include "support/Mem_.h"

#include "support/Stream_.h"

namespace {
constexpr std::int32_t TagNom = 0;
}

void TMemObject::SaveToStream(QIODevice& stream) const
{
    WriteStrField(stream, TagNom, nom_);
    WriteEndMark(stream);
}

void TMemObject::LoadFromStream(QIODevice& stream)
{
    // A section without the name tag leaves nom_ unchanged.
    for (std::int32_t tag = ReadTag(stream); tag != EndMark; tag = ReadTag(stream)) {
        if (tag == TagNom)
            ReadStrField(stream, nom_);
        else
            SkipBlock(stream);
    }
}
