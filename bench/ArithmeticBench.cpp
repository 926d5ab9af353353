// Correctly rounded products and quotients beside std::complex<long double>.
