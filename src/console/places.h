// The places of the console's own operations that can fail, as reports show them
// ("SSSS:OOOO"): each failing operation has a value of its own.
#pragma once

#include "console/console.h"

namespace plaxen::places {

inline constexpr std::uint16_t console_segment = 0x1F00;
inline constexpr ErrorPlace set_foreground{console_segment, 0x0010};
inline constexpr ErrorPlace locate{console_segment, 0x0020};
inline constexpr ErrorPlace char_string{console_segment, 0x0030};
inline constexpr ErrorPlace input_end{console_segment, 0x0040};

}  // namespace plaxen::places
