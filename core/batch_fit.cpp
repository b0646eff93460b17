/*
 * Chooses column count and font size by arithmetic on measures taken at a single pixel size.
 * fitBatch walks down from the level's columns, takes each layout's extent from batchWidth and
 * batchHeight and scales the measured size by the tighter of the two ratios. pixelSizeForLine goes
 * from a wanted line distance back to a size.
 */
#include "batch_fit.h"

#include <algorithm>
#include <cmath>

namespace core {

namespace {

int entryCount(const BatchMeasures& measures) {
    return static_cast<int>(measures.entryWidths.size());
}

// A column count within 1 and the number of entries.
int usableColumns(const BatchMeasures& measures, int columns) {
    // The inner max keeps the upper bound at 1 for an empty batch; std::clamp needs ordered
    // bounds, and batchHeight divides by the result.
    return std::clamp(columns, 1, std::max(entryCount(measures), 1));
}

} // namespace

double batchWidth(const BatchMeasures& measures, int columns) {
    const int perLine = usableColumns(measures, columns);
    double widest = 0;
    double line = 0;
    int onLine = 0;
    for (const double width : measures.entryWidths) {
        // Lines are summed separately, without aligning columns: widths 30, 50, 40 with gap 10 in
        // two columns give 90 and 40, so 90.
        line += (onLine > 0 ? measures.gapWidth : 0) + width;
        widest = std::max(widest, line);
        if (++onLine == perLine) {
            line = 0;
            onLine = 0;
        }
    }
    return widest;
}

double batchHeight(const BatchMeasures& measures, int columns, bool endsWithBreak) {
    const int perLine = usableColumns(measures, columns);
    // Rounds up: 7 entries in 3 columns take 3 rows, or 4 with the closing break.
    const int rows = (entryCount(measures) + perLine - 1) / perLine + (endsWithBreak ? 1 : 0);
    return rows * measures.lineHeight;
}

BatchFit fitBatch(const BatchMeasures& measures, BatchRoom room, int levelColumns, int largest) {
    const int first = usableColumns(measures, levelColumns);
    // Size 0 marks that nothing fits yet. The strict comparison below keeps the earlier, larger
    // column count on a tie.
    BatchFit best{first, 0};
    for (int columns = first; columns >= 1; --columns) {
        // Widths and heights grow in proportion to the size.
        const double width = batchWidth(measures, columns);
        const bool endsWithBreak =
            columns == first ? measures.endsWithBreak : entryCount(measures) % columns == 0;
        const double height = batchHeight(measures, columns, endsWithBreak);
        double factor = 1e9;
        if (width > 0) {
            factor = std::min(factor, room.width / width);
        }
        if (height > 0) {
            factor = std::min(factor, room.height / height);
        }
        const double size = std::floor(measures.pixelSize * factor);
        // Clamped while still a double, so the huge factor of an empty batch cannot overflow the
        // int.
        const int fitting = static_cast<int>(std::clamp(size, 0.0, double(std::max(largest, 1))));
        if (fitting > best.pixelSize) {
            best = {columns, fitting};
        }
    }
    if (best.pixelSize < 1) {
        return {first, 1};
    }
    return best;
}

int pixelSizeForLine(const BatchMeasures& measures, double lineHeight) {
    if (measures.lineHeight <= 0) {
        return measures.pixelSize;
    }
    const double size = std::ceil(measures.pixelSize * lineHeight / measures.lineHeight - 1e-9);
    return static_cast<int>(std::clamp(size, 1.0, 1e6));
}

} // namespace core
