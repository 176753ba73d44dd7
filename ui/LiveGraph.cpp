#include "ui/LiveGraph.h"

#include <QPainter>
#include <cmath>
#include <unordered_set>

namespace quellix {

namespace {

bool InDomain(double value, QCP::SignDomain domain) {
    if (std::isnan(value)) return false;
    switch (domain) {
    case QCP::sdNegative:
        return value < 0;
    case QCP::sdPositive:
        return value > 0;
    case QCP::sdBoth:
        break;
    }
    return true;
}

bool Same(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

} // namespace

LiveGraph::LiveGraph(QCPAxis* keyAxis, QCPAxis* valueAxis) : QCPGraph(keyAxis, valueAxis) {}

void LiveGraph::Extend(RangeCache& cache, QCP::SignDomain domain, int from) const {
    const QSharedPointer<QCPGraphDataContainer> data = this->data();
    for (auto it = data->constBegin() + from; it != data->constEnd(); ++it) {
        const double value = it->value;
        if (!InDomain(value, domain)) continue;
        if (!cache.found) {
            cache.range = QCPRange(value, value);
            cache.found = true;
        } else {
            cache.range.lower = std::min(cache.range.lower, value);
            cache.range.upper = std::max(cache.range.upper, value);
        }
    }
    cache.count = data->size();
    Remember(cache);
}

bool LiveGraph::OnlyAppendedSince(const RangeCache& cache) const {
    const QSharedPointer<QCPGraphDataContainer> data = this->data();
    if (cache.count == 0 || data->size() < cache.count) return false;
    const auto last = data->constBegin() + (cache.count - 1);
    return data->constBegin()->key == cache.firstKey && last->key == cache.lastKey &&
           Same(last->value, cache.lastValue);
}

void LiveGraph::Remember(RangeCache& cache) const {
    if (cache.count == 0) return;
    const QSharedPointer<QCPGraphDataContainer> data = this->data();
    const auto last = data->constBegin() + (cache.count - 1);
    cache.firstKey = data->constBegin()->key;
    cache.lastKey = last->key;
    cache.lastValue = last->value;
}

QCPRange LiveGraph::getValueRange(bool& foundRange, QCP::SignDomain inSignDomain,
                                  const QCPRange& inKeyRange) const {
    // A part of the keys is asked for only by zooming and panning: found the long way.
    if (inKeyRange != QCPRange())
        return QCPGraph::getValueRange(foundRange, inSignDomain, inKeyRange);
    RangeCache& cache = fRanges[static_cast<std::size_t>(inSignDomain)];
    if (OnlyAppendedSince(cache)) {
        Extend(cache, inSignDomain, cache.count);
    } else {
        cache = RangeCache{};
        Extend(cache, inSignDomain, 0);
    }
    foundRange = cache.found;
    return cache.found ? cache.range : QCPRange();
}

const QPixmap& LiveGraph::Marker(const QCPScatterStyle& style, qreal pixelRatio) const {
    const QString key = QStringLiteral("%1 %2 %3 %4 %5 %6")
                            .arg(style.shape())
                            .arg(style.size())
                            .arg(style.pen().color().rgba())
                            .arg(style.pen().widthF())
                            .arg(style.brush().color().rgba())
                            .arg(pixelRatio);
    if (key == fMarkerKey) return fMarker;
    const int side = static_cast<int>(std::ceil(style.size() + 2 * style.pen().widthF())) + 2;
    QPixmap marker(QSize(side, side) * pixelRatio);
    marker.setDevicePixelRatio(pixelRatio);
    marker.fill(Qt::transparent);
    QCPPainter painter(&marker);
    painter.setRenderHint(QPainter::Antialiasing);
    style.applyTo(&painter, mPen);
    style.drawShape(&painter, side / 2.0, side / 2.0);
    painter.end();
    fMarker = marker;
    fMarkerKey = key;
    return fMarker;
}

void LiveGraph::drawScatterPlot(QCPPainter* painter, const QVector<QPointF>& scatters,
                                const QCPScatterStyle& style) const {
    const bool vectors = painter->modes().testFlag(QCPPainter::pmVectorized);
    if (vectors || style.shape() == QCPScatterStyle::ssPixmap || style.isNone()) {
        QCPGraph::drawScatterPlot(painter, scatters, style);
        return;
    }
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QPixmap& marker = Marker(style, ratio);
    const QSizeF half = QSizeF(marker.size()) / marker.devicePixelRatio() / 2;
    std::unordered_set<qint64> drawn;
    drawn.reserve(static_cast<std::size_t>(scatters.size()));
    fMarkersGiven = static_cast<int>(scatters.size());
    fMarkersDrawn = 0;
    for (const QPointF& at : scatters) {
        const QPoint pixel = at.toPoint();
        const qint64 key = (static_cast<qint64>(pixel.x()) << 32) ^ static_cast<quint32>(pixel.y());
        if (!drawn.insert(key).second) continue;
        painter->drawPixmap(QPointF(pixel.x() - half.width(), pixel.y() - half.height()), marker);
        ++fMarkersDrawn;
    }
}

bool LiveGraph::Crowded() const {
    const QCPAxisRect* rect = keyAxis()->axisRect();
    const QCPRange range = keyAxis()->range();
    const auto begin = data()->findBegin(range.lower);
    const auto end = data()->findEnd(range.upper);
    return static_cast<qint64>(end - begin) > 2LL * kBucket * std::max(1, rect->width());
}

void LiveGraph::UpdateReduced() {
    const QSharedPointer<QCPGraphDataContainer> data = this->data();
    const auto at = [&data](int i) { return data->constBegin() + i; };
    RangeCache& from = fReducedFrom;
    if (!OnlyAppendedSince(from)) {
        fRuns.clear();
        from = RangeCache{};
    }
    for (; from.count + kBucket <= data->size(); from.count += kBucket) {
        const int first = from.count;
        const int last = first + kBucket - 1;
        int low = first;
        int high = first;
        bool gap = false;
        for (int i = first; i <= last; ++i) {
            const double value = at(i)->value;
            if (std::isnan(value)) gap = true;
            if (value < at(low)->value) low = i;
            if (value > at(high)->value) high = i;
        }
        if (gap) { // a gap in the line stays one
            for (int i = first; i <= last; ++i)
                fRuns.push_back(*at(i));
            continue;
        }
        std::array<int, 4> kept = {first, std::min(low, high), std::max(low, high), last};
        for (std::size_t k = 0; k < kept.size(); ++k)
            if (k == 0 || kept[k] != kept[k - 1]) fRuns.push_back(*at(kept[k]));
    }
    Remember(from);
}

void LiveGraph::draw(QCPPainter* painter) {
    if (data()->size() < 2 * kBucket || !Crowded()) {
        fPointsDrawn = data()->size();
        QCPGraph::draw(painter);
        return;
    }
    UpdateReduced();
    QVector<QCPGraphData> points(fRuns.begin(), fRuns.end());
    // The points after the last complete run, as they are.
    for (auto it = data()->constBegin() + fReducedFrom.count; it != data()->constEnd(); ++it)
        points.append(*it);
    if (!fReduced) fReduced.reset(new QCPGraphDataContainer);
    fReduced->set(points, true);
    fPointsDrawn = static_cast<int>(points.size());
    std::swap(mDataContainer, fReduced);
    QCPGraph::draw(painter);
    std::swap(mDataContainer, fReduced);
}

} // namespace quellix
