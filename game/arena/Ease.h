#pragma once

namespace game {

/// Easing curves: progress t, normally 0..1, to an eased value that starts at 0 and ends at (or near) 1.
/// The vacuum head swings between its poses with Circular::InOut; the other curves are for tools and
/// later effects. Stateless; every function may be called from any thread.
class Ease {
public:
    enum class EaseDirection { EaseIn = 0, EaseOut = 1, EaseInOut = 2 };

    class Cubic {
    public:
        /// These three clamp t to 0..1 first.
        static float In(float t);
        static float Out(float t);
        static float InOut(float t);
        /// The curve that `direction` names; a value outside the enumeration returns t as it is.
        static float Ease(float t, EaseDirection direction);
    };

    class Circular {
    public:
        /// In and Out clamp t to 0..1 first.
        static float In(float t);
        static float Out(float t);
        /// Takes t as it is: outside 0..1 the square root's argument is negative and the result is NaN,
        /// so callers keep t in range (the vacuum head clamps its blend before easing it).
        static float InOut(float t);
    };

    class Elastic {
    public:
        /// Clamps t to 0..1; overshoots 1 and settles, ending at 1.00048828125 rather than exactly 1.
        static float Out(float t);
    };
};

}  // namespace game
