# The commands of the README. Each installs what is missing first.
.PHONY: run test sanitize package build programs deps clean

deps:
	scripts/install-deps

build: deps
	cmake --preset default
	cmake --build --preset default

# The window needs only the program and its tools; `make test` builds the rest.
programs: deps
	cmake --preset default
	cmake --build --preset programs

run: programs
	scripts/run-window

# Every test, four at a time (each test that drives a program waits for the
# state it needs, never for a time, so company only slows it), then the
# programs and their tests again under the sanitizers.
test: build
	ctest --preset default -j4
	$(MAKE) sanitize

# The programs and their tests built by clang with ASan and UBSan in
# build/sanitize, and every test but the builds, the installation and the
# benchmarks run against them, eight at a time.
sanitize: deps
	cmake --preset sanitize
	cmake --build --preset sanitize
	ctest --preset sanitize -j8

# The Debian package, build/vedalin_<version>_<arch>.deb.
package: build
	cmake --build --preset default --target package

clean:
	rm -rf build
