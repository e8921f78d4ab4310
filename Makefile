# The commands of the README. Each installs what is missing first.
.PHONY: run test package build deps clean

deps:
	scripts/install-deps

build: deps
	cmake --preset default
	cmake --build --preset default

run: build
	scripts/run-window

test: build
	ctest --preset default

# The Debian package, build/vedalin_<version>_<arch>.deb.
package: build
	cmake --build --preset default --target package

clean:
	rm -rf build
