#pragma once
// What the program's forms tell each other: the model changed, the text zoom changed, the chart
// must be drawn again. Each view implements it; a posted message becomes a queued call.
namespace zelvane::expert::note {

class IVueExpert {
public:
  virtual ~IVueExpert() = default;
  // wParam 1 after a change of the analysis, 0 after a change of language.
  virtual void ModeleChange(int raison) = 0;
  // The main window's text zoom (percent) changed.
  virtual void ZoomChange(int zoom) = 0;
};

} // namespace zelvane::expert::note
