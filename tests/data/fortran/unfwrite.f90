! Writes a small unformatted sequential file: an integer, ten doubles 1.5, 3.0, ..., 15.0,
! an empty record and the integers 1 to 37. Compiled with different record-marker options,
! it gives the files the unformatted record reader is checked on.
program unfwrite
  implicit none
  character(len=512) :: outname
  integer :: i
  real(8) :: a(10)
  call get_command_argument(1, outname)
  a = [(i * 1.5d0, i = 1, 10)]
  open(10, file=trim(outname), form='unformatted', status='replace')
  write(10) 7
  write(10) a
  write(10)
  write(10) (i, i = 1, 37)
  close(10)
end program unfwrite
