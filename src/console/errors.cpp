/*
 * Maps run-time error codes to message texts. The returned views refer to string literals, so they
 * stay valid for the whole run.
 */
#include "console/console.h"

namespace plaxen {

std::string_view error_message(std::uint16_t code) {
  switch (code) {
    case illegal_function_call: return "Illegal function call";
    case overflow_error: return "Overflow";
    case division_by_zero: return "Division by zero";
    case type_mismatch: return "Type mismatch";
    case input_past_end: return "Input past end of file";
    default: return "Unprintable error";
  }
}

}  // namespace plaxen
