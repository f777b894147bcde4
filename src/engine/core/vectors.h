#pragma once

#include "wire/vectors.h"

namespace engine {

// World units unless stated otherwise; y points up. One type with the wire's, so positions and
// speeds travel in remote calls without a conversion.
using wire::Vec2;
using wire::Vec3;

}  // namespace engine
