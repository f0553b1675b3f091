// Inside the platform layer only: what every host's code pages share. The names of the code pages
// (as iconv knows them), and the byte sequences Tarn refuses though some host's tables hold them:
// Windows maps bytes that glibc's tables leave undefined (0x80 and the user-defined rows C9 and FE
// of code page 949, the unused places of the Windows single-byte code pages), and Tarn keeps them
// invalid on every host, as stored files and their tests always read them.
#pragma once

namespace Platform::Detail
{

// The name of a code page whose name is not "CP" and its number; null for the others.
const char* NamedCodePage(unsigned codePage);

// Whether the code page has refused sequences at all.
bool HasRefusedSequences(unsigned codePage);
// Whether the character that starts with `first` (a single byte, or a double-byte character's lead
// byte when `doubleByte`) is refused.
bool IsRefusedSequence(unsigned codePage, unsigned char first, bool doubleByte);

} // namespace Platform::Detail
