#pragma once

namespace basic {

// |a - b| < epsilon, strictly.
bool isEqual(double a, double b, double epsilon);
// The multiple of step nearest to value, halves away from zero; value itself for step <= 0.
double roundToStep(double value, double step);
// value rounded to n decimals (negative n: tens, hundreds, ...), halves away from zero.
double roundDecimals(double value, int n);
// 1, -1 or 0 (also for NaN).
int sign(double x);
// n! for n up to 12; 1 for n <= 1.
int factorial(int n);
// A number in [0, 1) from the runtime's generator, seeded once with the time.
double random();

double radToDeg(double x);
double degToRad(double x);
double gonToRad(double x);
// The angle in [-pi, pi] with the given cosine and sine.
double angleFromSinCos(double cosine, double sine);

} // namespace basic
