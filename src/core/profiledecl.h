// What a method's profile picture shows.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tala {

// What a method's profile picture shows: which of its values, drawn how. Values are named by
// their stable names (ValueDecl::name); the picture reads them from the results window's value
// labels and draws each on the range its declaration gives (ValueDecl::range, what the key
// allows, never one taken from the data), with the bands of its level words (ValueDecl::levels).

// The ends of a scale the picture draws a value on.
struct ProfileExtent {
    double min = 0;
    double max = 0;
};

// One value as the picture draws it.
struct ProfileScale {
    QString value;        // its stable name: "lsi_a"
    QString caption;      // what the picture calls it: "A"
    double direction = 0; // a spoke of a circle: degrees counter-clockwise from the right
    // The scale's ends where the picture needs others than the value's declared range; none for
    // most, which are drawn on that range.
    std::optional<ProfileExtent> extent = {};
};

// Two opposite poles of one dimension, their counts drawn outward from a common centre, and the
// difference of the two on a scale of its own.
struct ProfilePolePair {
    ProfileScale left;
    ProfileScale right;
    std::optional<ProfileScale> difference = {};
};

// A part of the picture, drawn apart from the others under its heading.
struct ProfileSection {
    enum class Kind {
        Bars,      // a bar per scale, from the scale's zero (or its lower end) to the value
        PolePairs, // two-sided bars, a pair a row
        Circle,    // a spoke per scale, its value the radius of a sector, a polygon joining them
    };
    Kind kind = Kind::Bars;
    QString heading = {};
    std::vector<ProfileScale> scales = {};   // Bars, Circle
    std::vector<ProfilePolePair> pairs = {}; // PolePairs
    // Circle: a point drawn as a vector from the centre, x to the right and y upward, each on its
    // own scale mapped onto the circle's radius; their captions name the axes.
    std::optional<ProfileScale> vectorX = {};
    std::optional<ProfileScale> vectorY = {};
};

struct ProfileDecl {
    std::vector<ProfileSection> sections;

    bool empty() const { return sections.empty(); }
    // Every value the picture draws, once each, in the order drawn.
    QStringList valueNames() const;
};

} // namespace tala
