#pragma once
// Where a rerun of the transform pipeline starts: each stage keeps its result, so a change of a
// later setting reruns only the stages from there on.

namespace kolvane {

enum PipelineStage { FromResize = 0, FromBorder = 1, FromRotateColour = 2 };

}  // namespace kolvane
