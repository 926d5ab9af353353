// The modulus and the argument, and the conversions between the two forms.
#include "complex/ComplexMath.h"

namespace ComplexMath {

Extended CAbs(TComplex z) { return Hypot(z.Re, z.Im); }

Extended CArg(TComplex z) { return ArcTan2(z.Re, z.Im); }

}  // namespace ComplexMath
