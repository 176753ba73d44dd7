#pragma once

#include <QPixmap>
#include <array>
#include <qcustomplot.h>
#include <vector>

namespace quellix {

// A graph for series that grow for days, drawn every fraction of a second:
// - where more than 64 points fall on one pixel column it is drawn from a reduced copy of its
//   points, each run of 32 stood for by its first, lowest, highest and last point, which is the
//   picture QCustomPlot's own sampling makes of them (kept as points arrive);
// - its value range is kept as points arrive, so the automatic axes do not read every point of
//   every series at each redraw (any change other than points appended at the end is noticed
//   and the range is found anew);
// - on screen its markers are drawn from one cached picture, and a marker that would land on
//   the very pixel of one already drawn is left out (it would look the same); exports to
//   vector files (PDF, SVG) still get every marker as a shape.
class LiveGraph : public QCPGraph {
    Q_OBJECT
public:
    LiveGraph(QCPAxis* keyAxis, QCPAxis* valueAxis);

    QCPRange getValueRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth,
                           const QCPRange& inKeyRange = QCPRange()) const override;

    // What the last drawing used: the number of points it was drawn from (fewer than the
    // series holds when reduced), and the markers it drew on screen of those it was given.
    int PointsDrawn() const { return fPointsDrawn; }
    int MarkersDrawn() const { return fMarkersDrawn; }
    int MarkersGiven() const { return fMarkersGiven; }

protected:
    void drawScatterPlot(QCPPainter* painter, const QVector<QPointF>& scatters,
                         const QCPScatterStyle& style) const override;
    void draw(QCPPainter* painter) override;

private:
    // The range of the values of the first `count` points, for one sign domain, with what
    // shows whether those points are still where they were.
    struct RangeCache {
        int count = 0;
        double firstKey = 0;
        double lastKey = 0;
        double lastValue = 0;
        bool found = false;
        QCPRange range;
    };
    void Extend(RangeCache& cache, QCP::SignDomain domain, int from) const;
    // Whether points were only appended since the cache was taken.
    bool OnlyAppendedSince(const RangeCache& cache) const;
    // Notes the first and the last of the cache's points.
    void Remember(RangeCache& cache) const;
    static constexpr int kBucket = 32;
    // Whether the points in view crowd each pixel column with whole runs.
    bool Crowded() const;
    // The reduced copy brought up to the points there are now.
    void UpdateReduced();
    const QPixmap& Marker(const QCPScatterStyle& style, qreal pixelRatio) const;

    mutable std::array<RangeCache, 3> fRanges{};
    std::vector<QCPGraphData> fRuns; // the points standing for the complete runs
    RangeCache fReducedFrom;         // what of the points the runs were made from
    QSharedPointer<QCPGraphDataContainer> fReduced;
    mutable QPixmap fMarker;
    mutable QString fMarkerKey;
    int fPointsDrawn = 0;
    mutable int fMarkersDrawn = 0;
    mutable int fMarkersGiven = 0;
};

} // namespace quellix
