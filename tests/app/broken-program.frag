// A fragment program that does not compile (an undeclared name), embedded in
// the test build pendix-broken-glsl in place of the balls' program.
void main()
{
    gl_FragColor = undeclared_colour;
}
