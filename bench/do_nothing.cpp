// SPDX-FileCopyrightText: 2026 The bricoles authors
// SPDX-License-Identifier: MIT

// The startup benchmark's baseline: a process that starts and ends.
int main()
{
	return 0;
}
