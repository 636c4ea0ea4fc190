#pragma once
#include "Breaking.h"

#include <QString>

namespace report {

class Flow;

// Puts a measured block at a flow's cursor and moves the cursor below it.
// A block that fits a fresh frame moves on whole rather than split; a taller
// one is cut where no kept range is cut and continues frame after frame.
// `whole`: a band at its designed height, which also leaves the top of a short
// frame, column by column, until it fits. `what` names the band in the error
// thrown when it cannot fit anywhere.
void placeBlock(Flow& flow, const Block& block, const QString& what, bool whole = false);

}  // namespace report
