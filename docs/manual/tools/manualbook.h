#pragma once
// Sets the manual's chapters (Markdown, with pictures named relative to a folder) as an A4 PDF: a
// title page, a table of contents with page numbers, every chapter from a new page, page numbers
// in the footer, the IPA fonts embedded (Qt embeds the subsets it uses).
#include <QString>
#include <QStringList>

struct ManualBook {
    QString title;          // on the title page and in the PDF's information
    QString subtitle;
    QString titlePicture;   // a picture on the title page (relative to pictureFolder), may be empty
    QStringList chapters;   // Markdown texts, one per chapter, each starting with "# "
    QString pictureFolder;  // where the chapters' pictures are
};

struct ManualHeading {
    int level = 1;          // 1 chapter, 2 section
    QString text;
    int page = 0;           // printed page number
};

// Writes the PDF; false with the reason in *error. *contents (may be null) receives the headings
// as the table of contents lists them; a picture that is not there is set as a grey box naming
// it, and listed in *missingPictures (may be null).
bool WriteManualPdf(const ManualBook& book, const QString& pdfPath, QString* error,
                    QList<ManualHeading>* contents = nullptr, QStringList* missingPictures = nullptr);

// The picture names a chapter's Markdown refers to ("![...](name)").
QStringList PicturesNamedIn(const QString& markdown);

// Whether a character is set as Japanese: kana (half-width too), kanji, Japanese punctuation and
// brackets, full-width forms.
bool IsJapanese(QChar c);
