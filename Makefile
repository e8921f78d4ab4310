# The commands of the README. Each installs what is missing first.
.PHONY: run test package build programs deps clean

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

test: build
	ctest --preset default

# The Debian package, build/vedalin_<version>_<arch>.deb.
package: build
	cmake --build --preset default --target package

clean:
	rm -rf build
