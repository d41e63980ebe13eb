#pragma once
// What a tree export takes from the exercises, without widgets.

#include <QString>
#include <vector>

class TDrill;

struct TResourceName {
    QString Name;
    bool Picture = false;   // looked up among the pictures, else among the sounds
    bool operator==(const TResourceName &) const = default;
};

// The sounds and pictures an exercise uses, each once (letter case ignored),
// never an empty name: the header's sounds, each question's sound and
// picture, each answer's sound, and answer texts naming a ".JPG" picture.
std::vector<TResourceName> CollectResourceNames(const TDrill &drill);
