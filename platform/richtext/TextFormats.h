#pragma once
// Helpers over Qt text formats shared by the document, its file readers and writers.
#include "platform/richtext/RichTextTypes.h"

#include <QImage>
#include <QString>
#include <QTextBlockFormat>
#include <QTextDocument>
#include <QTextTableCellFormat>

namespace zelvane::richtext {

struct TTabStop {
  int Pos = 0; // twips, 0 = unset
  int Type = ttLeft;
};

// The 14 tab slots of a paragraph.
QList<TTabStop> TabStops(const QTextBlockFormat& format);
// Stores the slots and gives Qt the sorted list of set stops.
void SetTabStops(QTextBlockFormat& format, const QList<TTabStop>& stops);

// Cell border widths in twips: 0 left, 1 top, 2 right, 3 bottom.
int CellBorder(const QTextTableCellFormat& format, int side);
void SetCellBorder(QTextTableCellFormat& format, int side, int twips);
// A cell's inner gap in pixels on one side (0 left, 1 top, 2 right, 3 bottom): its own, else its
// table's.
double CellPadding(const QTextTableCellFormat& format, double tablePadding, int side);
// The width in pixels the layout gives a cell's drawn edge (0 left, 1 top, 2 right, 3 bottom); 0
// for an edge without a border style.
double CellEdge(const QTextCharFormat& format, int side);

// Paragraph frame bits (fsLeft...fsBox) after a FrameStyle value: low bits add, high bits remove.
int ApplyFrameStyle(int current, int value);

// Registers an image with the document under a fresh name and returns the format to insert it
// at the given size in twips.
QTextImageFormat AddImage(QTextDocument& doc, const QImage& image, double widthTwips, double heightTwips);
// Natural size of an image in twips (its own resolution, 96 per inch when it has none).
QSizeF ImageSizeTwips(const QImage& image);

// The character part of a format (font, size, weight, slant, underline, colour, raise): what a
// cell or picture format passes on to the text typed there.
QTextCharFormat CharacterPart(const QTextCharFormat& format);

// Copies the image resources that the blocks of src use into dest.
void CopyImageResources(const QTextDocument& src, QTextDocument& dest);

} // namespace zelvane::richtext
