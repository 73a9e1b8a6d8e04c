#pragma once
// The one door through which a file or folder name enters the album. The album file and the folder
// lists keep names in CP932, while the disk keeps them in UTF-8: every name is taken through CP932
// and back before a file or folder is made under it, so that the name the album reads back is the
// name on disk, byte for byte.
//
// Each character of a name is of one of three kinds, as the codec (framework/cp932.h) gives it back:
//  - kept: it comes back unchanged;
//  - replaced: it comes back as another character that looks the same (〜 U+301C as ～ U+FF5E,
//    − U+2212 as －, ‖ as ∥, ¢ £ ¬ as ￠ ￡ ￢, — U+2014 as ―): the name takes the one that comes back;
//  - refused: CP932 has no code for it, or it comes back as an ASCII character or as nothing
//    (¥ as "\", a path separator where the album travels, ‾ as "~", tag characters vanish).
//
// A name the user typed takes the replaced characters and is refused, naming the character, when
// it holds a refused one (FromUser, CheckTyped). A name that comes from the disk (an import, a
// folder adopted by the rebuild) gets "_" in place of each refused character (FromDisk), is made
// unique in its folder when it was changed so (UniqueIn), and the command tells the user once which
// names it changed (Changes). Two names whose album forms differ only in letter case are one name
// (Key): the disk where the album travels does not tell them apart.
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace AlbumNames {

enum CharKind { Kept, Replaced, Refused };
// The kind of one character (a code point).
CharKind KindOf(char32_t ch);

// name through CP932 and back; a character CP932 has not comes back as '?'.
QString RoundTrip(const QString& name);

// A name the user typed, as the album keeps it: the name with its replaced characters taken, and
// the first refused character (0 when there is none; the name is then empty).
struct Typed {
    QString name;
    char32_t refused = 0;
};
Typed FromUser(const QString& name);
// The refusal of a typed name holding ch, naming the character and its code.
QString RefusalMessage(char32_t ch);
// FromUser with its message: true and *out (when given) the album's form, or false after the
// warning naming the refused character.
bool CheckTyped(const QString& name, QString* out = nullptr);

// A name from the disk as the album keeps it: the replaced characters taken, "_" in place of each
// refused one.
QString FromDisk(const QString& name);
// Whether name is kept by the album as it is (FromDisk gives it back unchanged).
inline bool IsAlbumName(const QString& name) { return FromDisk(name) == name; }
// What two names share when the album cannot tell them apart: their album forms, letter case folded.
QString Key(const QString& name);
// The keys of names (the entries of a folder, say).
QSet<QString> Keys(const QStringList& names);

// A name for something new in a folder whose entries have the keys taken: FromDisk(name) when it
// was unchanged or its key is free, else that name with "～(N)" before its extension (isFile) or at
// its end, N from 2 up to the first free key. The key of the answer is added to taken.
QString UniqueIn(const QString& name, QSet<QString>* taken, bool isFile);

// The entry among names that is the same name as name for the album: name itself when it is there,
// else one whose key is key(name) and that claimed (when given) does not hold; empty when none.
QString SameNameIn(const QString& name, const QStringList& names, const QSet<QString>* claimed = nullptr);

// The names one command changed on their way into the album, told to the user once. A command
// opens one on its stack; the steps it calls open their own, and what they add goes to the
// command's, the outermost open on the thread. Only the outermost tells.
class Changes {
public:
    Changes();
    ~Changes();
    Changes(const Changes&) = delete;
    Changes& operator=(const Changes&) = delete;

    // from became to (nothing when they are the same).
    void Add(const QString& from, const QString& to);
    // The same into the command's collector, when one is open; else nobody asked, and it is dropped.
    static void Note(const QString& from, const QString& to);
    bool IsEmpty() const { return outermost()->m_lines.isEmpty(); }
    // One line "from → to" per change, in the order they came.
    const QStringList& Lines() const { return outermost()->m_lines; }
    // The message naming them (at most ten, then how many more); empty when there is none.
    QString Message() const;
    // The outermost shows Message() once when there is one, and forgets the changes; an inner one
    // leaves them to it.
    void Tell();

private:
    Changes* outermost() const;
    QStringList m_lines;
    Changes* m_outer = nullptr;
};

} // namespace AlbumNames
