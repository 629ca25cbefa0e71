#include "game/geometry/CylinderGenerator.h"

#include <array>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "engine/core/Ref.h"

namespace game {

namespace {

// x, y, z and a spare lane in one register. A division or a product of the three components is one
// instruction instead of three, and every lane rounds as the lone float operation would: the tube's
// bytes are those of the same arithmetic written with glm, which the tests hold it to.
using Lanes = float __attribute__((vector_size(16)));

inline Lanes Load(const glm::vec3& v) {
    return Lanes{v.x, v.y, v.z, 0.0f};
}

inline void Store(glm::vec3& out, Lanes v) {
    out = {v[0], v[1], v[2]};
}

// All four lanes in one store: the spare one lands on the next vertex's x, which is written after.
inline void StoreWide(glm::vec3& out, Lanes v) {
    std::memcpy(&out, &v, sizeof(v));
}

inline Lanes Splat(float s) {
    return Lanes{s, s, s, s};
}

// Summed in glm's order, (x + y) + z.
inline float Dot(Lanes a, Lanes b) {
    const Lanes product = a * b;
    return product[0] + product[1] + product[2];
}

inline Lanes Cross(Lanes a, Lanes b) {
    return __builtin_shufflevector(a, a, 1, 2, 0, 3) * __builtin_shufflevector(b, b, 2, 0, 1, 3) -
           __builtin_shufflevector(b, b, 1, 2, 0, 3) * __builtin_shufflevector(a, a, 2, 0, 1, 3);
}

constexpr glm::vec3 Up{0.0f, 1.0f, 0.0f};
constexpr glm::vec3 Forward{0.0f, 0.0f, 1.0f};
constexpr float TwoPi = 6.2831855f;

// One corner of a ring: the sine and cosine of its angle, and the two scaled by the tube's thickness,
// each in every lane, as the vertex loop multiplies them.
struct RingCorner {
    Lanes sine;
    Lanes cosine;
    Lanes sineThick;
    Lanes cosineThick;
};

// What every ring of a corner count shares: its corners' sines and cosines, and the indices of the
// quads between ring 0 and ring 1, which every later band repeats shifted by its first vertex.
struct RingTable {
    size_t corners = 0;
    std::vector<RingCorner> ring;
    std::vector<uint32_t> band;
    // Working rings of the writer, kept with the table so that a rebuild allocates nothing: the
    // corners of the ring before, and the sums of its vertices' face normals so far.
    std::vector<Lanes> previous, sums;
};

// The tables of the last few corner counts asked for: the tail, the hose and the cord rebuild every
// frame, each with its own count, and a sine costs more than a ring's vertices.
class RingTables {
public:
    RingTable& For(size_t corners) {
        for (RingTable& table : tables_) {
            if (table.corners == corners)
                return table;
        }
        RingTable& table = tables_[next_];
        next_ = (next_ + 1) % tables_.size();
        table.corners = corners;
        table.ring.resize(corners);
        table.band.clear();
        table.previous.resize(corners);
        table.sums.resize(corners);
        const auto R = static_cast<uint32_t>(corners);
        for (uint32_t j = 0; j < R; ++j) {
            const float theta = (static_cast<float>(j) / static_cast<float>(corners)) * TwoPi;
            table.ring[j] = {Splat(std::sin(theta)), Splat(std::cos(theta)), Lanes{}, Lanes{}};
            // Corner R - 1 joins corner 0 of its ring.
            const uint32_t a = j;
            const uint32_t b = j + 1 == R ? 0 : j + 1;
            table.band.insert(table.band.end(), {a, b, a + R, b, b + R, a + R});
        }
        return table;
    }

private:
    std::array<RingTable, 4> tables_;
    size_t next_ = 0;
};

// Rebuilt every late step by the tail: the tables keep their storage from one build to the next.
RingTables& Rings() {
    static RingTables tables;
    return tables;
}

// Writes the tube of one call. Every point goes through six steps, each needing the one before it
// at an earlier point: its outgoing segment's direction, its tangent, the reflected previous tangent,
// the carried reference vector r (the only value that depends on the same step at the point before),
// its ring's first axis, and its ring with the quads back to the ring before. A single point's steps
// are a long chain of square roots and divisions; run one after the other they would leave the
// processor waiting on each. So pass i runs step s for point i - s: the steps of one pass are
// independent of one another and overlap, and only r is carried from pass to pass. Its step comes
// first in a pass, ahead of the ring's stores, which would otherwise hold it back.
class TubeWriter {
public:
    TubeWriter(const glm::vec3* points, size_t count, RingTable& table, engine::Mesh::InPlace out)
        : p_(points),
          n_(count),
          ring_(table.ring.data()),
          band_(table.band.data()),
          corners_(static_cast<uint32_t>(table.corners)),
          bandSize_(table.band.size()),
          previous_(table.previous.data()),
          sums_(table.sums.data()),
          position_(out.positions.data()),
          normal_(out.normals.data()),
          index_(out.indices.data()),
          low_(Load(points[0])),
          high_(low_) {}

    /// Writes every vertex, normal and index; needs two points or more.
    engine::Bounds Write() {
        // Every step has a point in the passes between the first five and the last six; the passes
        // at the two ends check which steps have one.
        const size_t steady = n_ > 5 ? n_ - 1 : 5;
        size_t i = 0;
        for (; i < 5; ++i)
            Pass<true>(i);
        for (; i < steady; ++i)
            Pass<false>(i);
        for (; i < n_ + 5; ++i)
            Pass<true>(i);
        // The last ring has no band after it: its sums are complete.
        for (uint32_t j = 0; j < corners_; ++j)
            Store(*normal_++, Normal(sums_[j]));
        return engine::Bounds::FromMinMax({low_[0], low_[1], low_[2]}, {high_[0], high_[1], high_[2]});
    }

private:
    /// Pass i: step s for point i - s, r's step first. `Ends` for the passes where some step has no
    /// point.
    template <bool Ends>
    void Pass(size_t i) {
        if (!Ends || (i >= 3 && i - 3 < n_))
            Reference(i - 3);
        if (!Ends || i + 1 < n_)
            Segment(i);
        if (!Ends || (i >= 1 && i - 1 < n_))
            Tangent(i - 1);
        if (!Ends || (i >= 2 && i - 2 < n_))
            ReflectedTangent(i - 2);
        if (!Ends || (i >= 4 && i - 4 < n_))
            Axis(i - 4);
        if (!Ends || i >= 5)
            Ring(i - 5);
    }

    // What the steps hand on, kept for the few points in flight.
    struct Slot {
        Lanes segment;  // p[k + 1] - p[k], the segment after point k
        Lanes unit;     // its direction; zero for a segment shorter than 1e-5
        Lanes tangent;
        Lanes e;     // the tangent minus the previous one reflected across the segment before
        Lanes axis;  // normalise(cross(r, tangent)), corner 0 of the ring lies along cross(axis, tangent)
        Lanes r;
        float k1;  // 2 / dot(segment, segment)
        float c2;  // 2 / dot(e, e)
    };
    Slot& At(size_t k) { return slots_[k % slots_.size()]; }

    // Mathf::Normalize's choice: the quotient where the length is above 1e-5, zero otherwise (and in
    // the spare lane).
    static Lanes Keep(Lanes quotient, float length) {
        return Lanes{length, length, length, 0.0f} > Splat(1e-5f) ? quotient : Lanes{};
    }

    static Lanes Normalize(Lanes v) {
        const float length = std::sqrt(Dot(v, v));
        return Keep(v / Splat(length), length);
    }

    // Each segment is normalised once, for the point before it and the point after it; the spare
    // lane of the division takes 2 / dot(d, d).
    void Segment(size_t k) {
        Slot& slot = At(k);
        const Lanes d = Load(p_[k + 1]) - Load(p_[k]);
        const float dd = Dot(d, d);
        const float length = std::sqrt(dd);
        const Lanes quotient = Lanes{d[0], d[1], d[2], 2.0f} / Lanes{length, length, length, dd};
        slot.segment = d;
        slot.unit = Keep(quotient, length);
        slot.k1 = quotient[3];
    }

    // The first point takes its segment's direction, the last its incoming one, the others the
    // bisector of the two.
    void Tangent(size_t j) {
        if (j == 0)
            At(0).tangent = At(0).unit;
        else if (j + 1 < n_)
            At(j).tangent = Normalize(At(j).unit + At(j - 1).unit);
        else
            At(j).tangent = At(j - 1).unit;
    }

    // Double reflection, the half that does not depend on r: the previous tangent mirrored in the
    // plane across the segment from the point before, and what is left to turn it onto this one.
    void ReflectedTangent(size_t j) {
        if (j == 0)
            return;
        const Slot& before = At(j - 1);
        const Lanes tL =
            before.tangent - Splat(before.k1 * Dot(before.segment, before.tangent)) * before.segment;
        Slot& slot = At(j);
        slot.e = slot.tangent - tL;
        slot.c2 = 2.0f / Dot(slot.e, slot.e);
    }

    // The carried r is never replaced by the axis: the next point reflects r itself.
    void Axis(size_t j) {
        Slot& slot = At(j);
        slot.axis = Normalize(Cross(slot.r, slot.tangent));
    }

    // r mirrored in the two planes. Written out in single floats: this is the chain that runs from
    // point to point, and shuffles would lengthen it.
    void Reference(size_t j) {
        Slot& slot = At(j);
        if (j == 0) {
            const Lanes t = slot.tangent;
            r_ = glm::dot(glm::vec3(t[0], t[1], t[2]), Up) > 0.5f ? -Forward : Up;
        } else {
            const Slot& before = At(j - 1);
            const Lanes d = before.segment;
            const float s1 = before.k1 * ((d[0] * r_.x + d[1] * r_.y) + d[2] * r_.z);
            const glm::vec3 rL{r_.x - s1 * d[0], r_.y - s1 * d[1], r_.z - s1 * d[2]};
            const Lanes e = slot.e;
            const float s2 = slot.c2 * ((e[0] * rL.x + e[1] * rL.y) + e[2] * rL.z);
            r_ = {rL.x - s2 * e[0], rL.y - s2 * e[1], rL.z - s2 * e[2]};
        }
        slot.r = Load(r_);
    }

    // Writes ring i's corners and the quads between ring i - 1 and ring i. Each quad's two faces,
    // cross(b - a, c - a) of its triangles (a, b, c) = (p0, p1, c0) and (p1, c1, c0) as the mesh's
    // normal recalculation forms them, go to the sums of their three vertices: quad j gives its first
    // face to p0 and both to p1 and c0, its second to c1. After this band ring i - 1 has all its faces,
    // so its normals are written now, one ring behind the positions. Walking the corners in order, a
    // vertex's share of quad j - 1 is carried from the step before; the last quad, which corner 0
    // shares, is formed first.
    void Ring(size_t i) {
        const Slot& slot = At(i);
        const Lanes c = Load(p_[i]);
        const Lanes N = slot.axis;
        // N and T are perpendicular unit vectors (or N is zero): their cross product is one already.
        const Lanes B = Cross(N, slot.tangent);
        auto corner = [&](uint32_t j) { return c + N * ring_[j].sineThick + B * ring_[j].cosineThick; };
        // The last ring stores its vertices one by one: a wide store there would run past the end.
        const bool wide = i + 1 < n_;
        auto store = [&](Lanes position) {
            if (wide)
                StoreWide(*position_++, position);
            else
                Store(*position_++, position);
            low_ = position < low_ ? position : low_;
            high_ = high_ < position ? position : high_;
        };
        const uint32_t R = corners_;
        const Lanes first = corner(0);
        if (i == 0) {
            for (uint32_t j = 0; j < R; ++j) {
                const Lanes cj = j == 0 ? first : corner(j);
                store(cj);
                previous_[j] = cj;
                sums_[j] = Lanes{};
            }
            return;
        }
        const Lanes last = R > 1 ? corner(R - 1) : first;
        const Lanes p0 = previous_[0];
        const Lanes pLast = previous_[R - 1];
        Lanes carriedBoth = Cross(p0 - pLast, last - pLast) + Cross(first - p0, last - p0);
        Lanes carriedSecond = Cross(first - p0, last - p0);
        Lanes cj = first;
        Lanes a = p0;
        for (uint32_t j = 0; j < R; ++j) {
            const bool wraps = j + 1 == R;
            const Lanes b = wraps ? p0 : previous_[j + 1];
            const Lanes ck = wraps ? first : j + 2 == R ? last : corner(j + 1);
            store(cj);
            const Lanes t1 = Cross(b - a, cj - a);
            const Lanes t2 = Cross(ck - b, cj - b);
            const Lanes both = t1 + t2;
            StoreWide(*normal_++, Normal(sums_[j] + t1 + carriedBoth));
            sums_[j] = both + carriedSecond;
            previous_[j] = cj;
            carriedBoth = both;
            carriedSecond = t2;
            a = b;
            cj = ck;
        }
        // The quads' indices: the first band's, shifted.
        const auto base = static_cast<uint32_t>(i - 1) * corners_;
        uint32_t* index = index_;
        for (size_t m = 0; m < bandSize_; ++m)
            index[m] = band_[m] + base;
        index_ = index + bandSize_;
    }

    // The mesh's normal recalculation: a sum over its length, zero where that is 1e-20 or less.
    static Lanes Normal(Lanes sum) {
        const float length = std::sqrt(Dot(sum, sum));
        return length > 1e-20f ? sum / Splat(length) : Lanes{};
    }

    const glm::vec3* p_;
    size_t n_;
    const RingCorner* ring_;
    const uint32_t* band_;
    uint32_t corners_;
    size_t bandSize_;
    Lanes* previous_;
    Lanes* sums_;
    glm::vec3* position_;
    glm::vec3* normal_;
    uint32_t* index_;
    Lanes low_;
    Lanes high_;
    glm::vec3 r_{0.0f};
    std::array<Slot, 8> slots_;  // a power of two above the six points in flight
};

}  // namespace

void CylinderGenerator::Reserve(std::shared_ptr<engine::Mesh>& mesh, size_t maxPoints, int resolutionU) {
    const size_t corners = resolutionU > 0 ? static_cast<size_t>(resolutionU) : 0;
    if (corners > 0)
        Rings().For(corners);
    if (!mesh)
        mesh = std::make_shared<engine::Mesh>("Tube");
    mesh->Reserve(maxPoints * corners, maxPoints > 1 ? 6 * corners * (maxPoints - 1) : 0);
}

void CylinderGenerator::CreateMesh(std::shared_ptr<engine::Mesh>& mesh, const std::vector<glm::vec3>* points,
                                   int resolutionU, float thickness) {
    if (points == nullptr)
        throw engine::MissingReferenceError("the tube has no point array");
    const std::vector<glm::vec3>& p = *points;
    const size_t n = p.size();
    if (n == 1)
        throw std::out_of_range("a tube needs a second point for its first tangent");
    const size_t corners = resolutionU > 0 ? static_cast<size_t>(resolutionU) : 0;
    if (!mesh)
        mesh = std::make_shared<engine::Mesh>("Tube");
    if (n == 0 || corners == 0) {
        mesh->Clear();
        return;
    }

    // Every ring turns by the same angles: the sines and cosines are kept from call to call, and
    // scaled by the thickness once per corner, not per vertex.
    RingTable& table = Rings().For(corners);
    for (RingCorner& corner : table.ring) {
        corner.sineThick = corner.sine * Splat(thickness);
        corner.cosineThick = corner.cosine * Splat(thickness);
    }
    TubeWriter writer(p.data(), n, table, mesh->FillInPlace(n * corners, 6 * corners * (n - 1)));
    mesh->SetBounds(writer.Write());
}

}  // namespace game
