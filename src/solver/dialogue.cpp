// The equation dialogue: title, six coefficients, Cramer's rule, and the result line or
// the no-solution text.
#include "solver/solver.h"

namespace plaxen {
namespace {

// The places that can overflow, as error reports name them.
constexpr std::uint16_t solver_segment = 0x2A00;
constexpr ErrorPlace det_place{solver_segment, 0x0117};
constexpr ErrorPlace det_x_place{solver_segment, 0x0118};
constexpr ErrorPlace det_y_place{solver_segment, 0x0119};
constexpr ErrorPlace x_place{solver_segment, 0x0122};
constexpr ErrorPlace y_place{solver_segment, 0x0123};

}  // namespace

// Both outcomes return normally to the caller, and nothing read or computed here outlives the
// call.
void run_equation_dialogue(Console& console) {
  clear_screen(console);
  set_foreground(console, 10);
  print_text(console, "THIS SOFTWARE SOLVES LINEAR SIMULTANEOUS EQNS.", Ending::line_end);
  print_text(console, "", Ending::line_end);
  set_foreground(console, 11);
  print_text(console, "", Ending::line_end);
  print_text(console, "TYPE THE CO EFFECIENTS OF THE FIRST EQN. aX+bY+c=0", Ending::line_end);
  const Single a1 = input_number(console, "a ");
  const Single b1 = input_number(console, "b ");
  // The constant belongs on the left of the equals sign, so X+Y=3 is entered with c as -3.
  const Single c1 = input_number(console, "c ");
  set_foreground(console, 9);
  print_text(console, "SIMILARLY FOR THE SECOND ONE aX+bY+c=0", Ending::line_end);
  print_text(console, "", Ending::line_end);
  const Single a2 = input_number(console, "a ");
  const Single b2 = input_number(console, "b ");
  const Single c2 = input_number(console, "c ");

  // With X+Y-3=0 and X-Y-1=0, det is 1*-1 - 1*1 = -2, det_x is 1*-1 - -3*-1 = -4 and det_y is -3*1
  // - 1*-1 = -2, giving X = 2 and Y = 1. Keeping c on the left fixes the operand order of the last
  // two: swapping the products in one would flip the sign of its unknown.
  const Single det = store_single(console, product_difference(a1, b2, b1, a2), det_place);
  // det_x and det_y are stored before det is tested, so an overflow in either comes up even when
  // det is zero.
  const Single det_x = store_single(console, product_difference(b1, c2, c1, b2), det_x_place);
  const Single det_y = store_single(console, product_difference(c1, a2, a1, c2), det_y_place);
  // Set ahead of the branch, so both outcomes print in this colour.
  set_foreground(console, 14);
  // An exact test without tolerance, which keeps a zero det out of the divisions: a and b of 1, 2
  // and 2, 4 give 1*4 - 2*2 = 0.
  if (det == 0.0f) {  // +0 and -0 alike
    print_text(console,
               "BOTH EQNS. ARE SIMILAR AND REPRESENT PARALLEL ST. LINES AND HAVE NO SOLUTION",
               Ending::line_end);
    return;
  }
  // Both quotients are stored before anything of the result is printed.
  const Single x = store_single(console, divide(det_x, det), x_place);
  const Single y = store_single(console, divide(det_y, det), y_place);
  print_text(console, "", Ending::line_end);
  print_text(console, "THE SOLN. IS  X = ", Ending::stay);
  print_number(console, x, Ending::stay);
  print_text(console, " & Y = ", Ending::stay);
  print_number(console, y, Ending::line_end);
}

}  // namespace plaxen
