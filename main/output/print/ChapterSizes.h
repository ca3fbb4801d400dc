#pragma once
// One size of text per chapter of a print run: every block of a chapter is drawn so that its text
// prints at the chapter's size, the smallest of their own fits (never under the smallest printed
// size); the dossier's cover and identity at the size most of the dossier's pages print at.
#include <vector>

namespace zelvane::print {

// A block drawn on a page of the run.
struct TDrawnBlock {
  int Chapter = -1;  // -1: outside any chapter, drawn at its own scale
  int Page = 0;      // the page it is drawn on
  double Scale = 0;  // its own fit to the page
  double Points = 0; // its smallest text at scale 1, in points; 0 when none
};

// The size (points, at scale 1) text of `points` has when drawn at `scale` on a device of `dpi`
// pixels an inch: its font takes a whole number of pixels.
double DrawnPoints(double points, double scale, double dpi);

// The size of text (points) each chapter prints at; 0 for a chapter without a block to measure.
// `asBody` tells, for each chapter, that it prints at the size of the dossier's body: the size
// that most pages of the other chapters print at (the smaller on a tie), else its own.
std::vector<double> ChapterPoints(const std::vector<TDrawnBlock>& blocks, const std::vector<bool>& asBody);

// The scale each block is drawn at: its chapter's size over its smallest text, never beyond its
// own fit; a block outside the chapters keeps its own.
std::vector<double> ChapterScales(const std::vector<TDrawnBlock>& blocks, const std::vector<bool>& asBody);

} // namespace zelvane::print
