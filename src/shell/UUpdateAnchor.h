#pragma once

#include <QString>

// What the update check trusts: the server it asks and the publisher's Ed25519 public key
// (base64 of its 32 raw bytes) that signs the installers. Both are fixed when the program is
// built, so a new build with a rotated key reaches every user, and nothing the user's files
// hold can redirect that trust; a test build hands its own to the composition root.
struct TUpdateAnchor
{
    QString Server;
    QString SigningKey;
};

// The anchor this build was made with.
TUpdateAnchor BuiltInUpdateAnchor();
