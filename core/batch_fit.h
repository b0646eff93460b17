#pragma once
// In how many columns and at what size a batch stands on the stage: the largest size at which
// it fits the winners' room, in the level's columns when they allow that size, otherwise in
// fewer columns (more rows). Sizes are pixel sizes of the winners' font.
#include <vector>

namespace core {

// The batch as measured in the winners' font at `pixelSize`; widths and heights scale with
// the size.
struct BatchMeasures {
    int pixelSize = 1;
    std::vector<double> entryWidths;
    double gapWidth = 0;   // between two entries of a line
    double lineHeight = 0; // from one line to the next
    // The batch's text in the level's columns ends with a line break, which the label counts
    // as one more (empty) line; in fewer columns it ends so when its last line is full.
    bool endsWithBreak = false;
};

struct BatchRoom {
    double width = 0;
    double height = 0;
};

struct BatchFit {
    int columns = 1;
    int pixelSize = 1;
};

// The extent of the batch laid out in `columns` columns, at the measured size.
double batchWidth(const BatchMeasures& measures, int columns);
// `endsWithBreak`: the text ends with a line break, one more line.
double batchHeight(const BatchMeasures& measures, int columns, bool endsWithBreak);

// The largest size up to `largest` at which the batch fits `room`, trying `levelColumns` and
// then fewer columns; of two column counts that allow the same size, the one nearer the
// level's wins. When nothing fits even at 1 pixel, 1 pixel in the level's columns.
BatchFit fitBatch(const BatchMeasures& measures, BatchRoom room, int levelColumns, int largest);

// The smallest pixel size whose lines are at least `lineHeight` apart.
int pixelSizeForLine(const BatchMeasures& measures, double lineHeight);

} // namespace core
