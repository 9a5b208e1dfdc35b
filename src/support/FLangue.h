#pragma once

// Tells every window that the language table changed: each top-level window, and through it
// each of its children, receives the LanguageChange event and takes its captions again. Qt's
// own texts (standard buttons, dialogs) follow the table's language.
void AnnonceChangementLangue();
